// A description's line break in the list: one pilcrow cell.
#include "screen/list_view.hpp"
#include "screen_test_support.hpp"

namespace {

using LineBreakRowTest = ScreenTest;

TEST_F(LineBreakRowTest, EachBreakIsOnePilcrowCell)
{
    struct Case { const char* what; Text description; std::string shown; };
    const std::vector<Case> cases = {
        {"one break", U"first\nsecond", "first¶second"},
        {"breaks side by side and at the ends", U"\na\n\nb\n", "¶a¶¶b¶"},
        {"a typed pilcrow looks the same", U"x\u00B6y", "x¶y"},
        // The grid keeps other control characters; the renderer draws their CP437 glyphs.
        {"other control characters stay as they are", U"a\rb", "a\rb"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<EntryTable> table = std::make_unique<EntryTable>();
        fileEntry(*table, U"a.txt", 1, c.description);
        fileEntry(*table, U"b.txt", 1, c.description);
        drawList(*table);
        for (int row = 1; row <= 2; ++row) {   // the selected row and one that is not
            const std::string cells = utf8(gridCells(row, 23, static_cast<int>(text(c.shown).size()) + 1));
            EXPECT_EQ(cells, c.shown + " ") << c.what << " row " << row;
        }
    }
}

TEST_F(LineBreakRowTest, ABreakCountsOneColumnOfTheField)
{
    // 54 letters and a break fill the 55 cells; one more character brings the triangle after them.
    const Text fits = Text(27, U'a') + U"\n" + Text(27, U'b');
    const Text over = fits + U"c";
    EntryTable table;
    EXPECT_EQ(utf8(formatEntryRow(table, fileEntry(table, U"f", 1, fits)).substr(23)),
              std::string(27, 'a') + "¶" + std::string(27, 'b') + "  ");
    EXPECT_EQ(utf8(formatEntryRow(table, fileEntry(table, U"f", 1, over)).substr(23)),
              std::string(27, 'a') + "¶" + std::string(27, 'b') + "► ");
}

}  // namespace
