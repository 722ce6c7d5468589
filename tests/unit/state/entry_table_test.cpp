// The entry table's stated invariant: rows and list position inside the table.
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "state/entry_table.hpp"

namespace {

TEST(EntryTableTest, PositionsInRange)
{
    struct Case { int count, topIndex, currentIndex; bool inRange; };
    // An empty table allows only 0 and 0. Otherwise the current row must be below count and not
    // above the top one: with 10 rows, top 3 and current 9 pass, current 10 is one past the end,
    // and top 4 with current 3 puts the current row off the top of the list.
    const std::vector<Case> cases = {
        {0, 0, 0, true},      {0, 0, 1, false},   {0, 1, 0, false},   {1, 0, 0, true},
        {10, 3, 9, true},     {10, 0, 10, false}, {10, 4, 3, false},  {10, -1, 0, false},
        {10, 0, -1, false},   {600, 577, 599, true}, {1'000'000, 999'977, 999'999, true},
    };
    auto table = std::make_unique<EntryTable>();
    for (const Case& c : cases) {
        table->entries.resize(c.count);
        table->topIndex = c.topIndex;
        table->currentIndex = c.currentIndex;
        EXPECT_EQ(positionsInRange(*table), c.inRange)
            << "count " << c.count << ", top " << c.topIndex << ", current " << c.currentIndex;
    }
}

// A row is edited while its text differs from the one it was read with, not because an edit
// touched it; only rows an edit changed keep their read text.
TEST(EntryTableTest, NetChangeDecidesWhatIsEdited)
{
    // readTexts is the number of read texts still held after the edits, a separate question from
    // edited: changing a row back leaves its read text in place, so 1 is held for a row that
    // counts as unedited.
    struct Case { const char* what; Text read; std::vector<Text> edits; bool edited; size_t readTexts; };
    const std::vector<Case> cases = {
        {"untouched", U"one", {}, false, 0},
        {"set to its own text", U"one", {U"one"}, false, 0},
        {"trailing blanks alone", U"one  ", {U"one"}, false, 0},
        {"changed", U"one", {U"two"}, true, 1},
        {"changed back", U"one", {U"onex", U"one"}, false, 1},
        {"changed back without the read blanks", U"one  ", {U"onex", U"one "}, false, 1},
        {"changed twice", U"one", {U"two", U"three"}, true, 1},
        {"a new description, then none", U"", {U"x", U""}, false, 1},
    };
    for (const Case& c : cases) {
        auto table = std::make_unique<EntryTable>();
        table->entries.resize(3);
        // This gives the row its text as read and is not itself an edit, as the case without edits
        // shows.
        setEntryDescription(*table, table->entries[1], c.read);
        for (const Text& text : c.edits) editDescription(*table, table->entries[1], text);
        EXPECT_EQ(isEdited(*table, table->entries[1]), c.edited) << c.what;
        EXPECT_EQ(changesPending(*table), c.edited) << c.what;
        // The second argument is a row to leave out; row 1 is the only one edited, so nothing else
        // is pending.
        EXPECT_FALSE(changesPending(*table, 1)) << c.what;
        EXPECT_EQ(table->readTexts.size(), c.readTexts) << c.what;
        settleModified(*table, table->entries[1]);
        EXPECT_EQ(table->modified, c.edited ? 1 : 0) << c.what;
        // With the read text gone, the current text becomes the one to compare with, even on a
        // changed row.
        forgetReadTexts(*table);
        EXPECT_FALSE(isEdited(*table, table->entries[1])) << c.what;
    }
}

// What else keeps the mark: a row marked for rewriting whatever its text, a deleted entry's line.
TEST(EntryTableTest, OtherChangesStayPending)
{
    auto table = std::make_unique<EntryTable>();
    table->entries.resize(2);
    setEntryDescription(*table, table->entries[0], U"one");
    editDescription(*table, table->entries[0], U"two");
    editDescription(*table, table->entries[0], U"one");
    // Row 0 is back at its read text, so this mark alone keeps modified at 1 below.
    markEdited(table->entries[1]);
    EXPECT_TRUE(changesPending(*table, 0));
    settleModified(*table, table->entries[0]);
    EXPECT_EQ(table->modified, 1);
    // With the mark off, the dropped line is the one change left, and clearing the lines takes
    // modified back to 0.
    table->entries[1].edited = false;
    table->lines.push_back(DescriptionLine{});
    table->lines.back().dropped = true;
    EXPECT_TRUE(changesPending(*table, 0));
    table->lines.clear();
    settleModified(*table, table->entries[0]);
    EXPECT_EQ(table->modified, 0);
}

}  // namespace
