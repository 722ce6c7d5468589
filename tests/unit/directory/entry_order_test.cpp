// The order of a listing against the selection sort it replaces, on tables full of names that
// fold alike, where the order among equals is what that sort's swaps made it.
#include <gtest/gtest.h>
#include <random>
#include <utility>
#include <vector>
#include "directory/entry_order.hpp"

namespace {

// The selection sort as it was: a row replaces the minimum only when strictly lower.
void selectionSort(const EntryTable& table, std::vector<DirEntry>& rows)
{
    const auto before = [&table](const DirEntry& j, const DirEntry& m) {
        if (j.isDirectory != m.isDirectory) return j.isDirectory == 1;
        return compareFoldedPacked(packedName(table, j), packedName(table, m)) < 0;
    };
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        size_t m = i;
        for (size_t j = i + 1; j < rows.size(); ++j)
            if (before(rows[j], rows[m])) m = j;
        if (m != i) std::swap(rows[i], rows[m]);
    }
}

// Names from a few letters in both cases, some sharing their first eight bytes; the
// description tells rows of the same name apart.
void addRandomRows(EntryTable& table, std::mt19937& rng, size_t count, int letters, int maxLength)
{
    static const std::string kLetters = "aAbB.\xC3\xA9_";
    for (size_t i = 0; i < count; ++i) {
        std::string name = rng() % 3 == 0 ? "IMG_0000" : "";
        const int length = static_cast<int>(rng() % (maxLength + 1));
        for (int k = 0; k < length; ++k) {
            const size_t letter = rng() % letters;
            // "\xC3\xA9" is one character: both bytes or neither.
            name += letter == 5 ? kLetters.substr(5, 2) : kLetters.substr(letter == 6 ? 7 : letter, 1);
        }
        DirEntry& row = addEntry(table, name);
        row.isDirectory = rng() % 4 == 0 ? 1 : 0;
        setPackedTexts(table, row, std::to_string(i), {});
    }
}

TEST(EntryOrder, SameOrderAsTheSelectionSortAmongFoldedEqualNames)
{
    struct Case { size_t count; int letters; int maxLength; };
    const std::vector<Case> cases = {
        {0, 2, 2}, {1, 2, 2}, {2, 2, 1}, {3, 2, 1}, {17, 2, 2}, {200, 2, 3},
        {500, 4, 3}, {1000, 7, 4}, {1500, 7, 12}, {700, 1, 9},
    };
    std::mt19937 rng(600);
    for (const Case& c : cases) {
        for (int round = 0; round < 5; ++round) {
            EntryTable table;
            addRandomRows(table, rng, c.count, c.letters, c.maxLength);
            std::vector<DirEntry> expected = table.entries;
            selectionSort(table, expected);
            orderEntries(table);
            ASSERT_EQ(table.entries.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(packedDescription(table, table.entries[i]), packedDescription(table, expected[i]))
                    << "row " << i << " of " << c.count << ", letters " << c.letters << ", round " << round;
        }
    }
}

TEST(EntryOrder, RowsMoveWithEveryField)
{
    EntryTable table;
    const char* names[] = {"c", "B", "a"};
    for (int i = 0; i < 3; ++i) {
        addEntry(table, names[i]);
        table.entries[i].size = 10 + i;
        table.entries[i].sourceLine = i;
        table.entries[i].detailsKnown = i != 1;
    }
    orderEntries(table);
    EXPECT_EQ(packedName(table, table.entries[0]), "a");
    EXPECT_EQ(table.entries[0].size, 12u);
    EXPECT_EQ(packedName(table, table.entries[1]), "B");
    EXPECT_EQ(table.entries[1].sourceLine, 1);
    EXPECT_FALSE(table.entries[1].detailsKnown);
    EXPECT_EQ(packedName(table, table.entries[2]), "c");
}

}  // namespace
