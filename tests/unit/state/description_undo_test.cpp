// One change of several rows (Alt-G) is taken back (Ctrl-Z) and brought again (Ctrl-Y) as one
// step of the history, and a deleted row leaves the others in it where they now are.
#include <gtest/gtest.h>
#include <memory>
#include "state/description_undo.hpp"

namespace {

std::unique_ptr<EntryTable> tableOf(const std::vector<std::pair<Text, Text>>& rows)
{
    auto table = std::make_unique<EntryTable>();
    for (const auto& [name, description] : rows) {
        setEntryDescription(*table, addEntry(*table, packText(name)), description);
    }
    return table;
}

TEST(DescriptionUndoTest, SeveralRowsAreOneChange)
{
    auto table = tableOf({{U"a", U""}, {U"b", U"kept"}, {U"c", U""}, {U"d", U""}});
    editDescription(*table, table->entries[0], U"A");
    editDescription(*table, table->entries[2], U"C");
    editDescription(*table, table->entries[3], U"D");
    rememberDescriptionChanges(*table, {{0, U""}, {2, U""}, {3, U""}});
    table->modified = 1;

    descriptionRowRemoved(2);   // c deleted: d moves up to 2
    table->entries.erase(table->entries.begin() + 2);
    EXPECT_EQ(swapRememberedDescription(*table), 0);
    EXPECT_EQ(entryDescription(*table, table->entries[0]), U"");
    EXPECT_EQ(entryDescription(*table, table->entries[1]), U"kept");
    EXPECT_EQ(entryDescription(*table, table->entries[2]), U"");
    EXPECT_EQ(table->modified, 0) << "every row back to its read text";
    EXPECT_EQ(descriptionUndo.swapped, 2);

    EXPECT_EQ(swapRememberedDescription(*table, true), 0);   // Ctrl-Y
    EXPECT_EQ(entryDescription(*table, table->entries[0]), U"A");
    EXPECT_EQ(entryDescription(*table, table->entries[2]), U"D");
    EXPECT_EQ(table->modified, 1);

    // A row renamed under it is never written into; the others of the change go back.
    setEntryName(*table, table->entries[2], U"other");
    EXPECT_EQ(swapRememberedDescription(*table), 0);
    EXPECT_EQ(descriptionUndo.swapped, 1);
    EXPECT_EQ(entryDescription(*table, table->entries[0]), U"");
    EXPECT_EQ(entryDescription(*table, table->entries[2]), U"D");
    EXPECT_EQ(swapRememberedDescription(*table), -1) << "nothing before it";
}

}  // namespace
