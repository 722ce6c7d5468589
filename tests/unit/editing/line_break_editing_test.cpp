// Editing a description that holds line breaks (U+000A): each is one pilcrow cell. The keys
// that move over and delete a break are cases of the row editor's table.
#include "edit_fixture.hpp"
#include "editing/row_editor.hpp"

namespace {

using LineBreakEditingTest = EditFixture;

TEST_F(LineBreakEditingTest, TheFieldShowsOnePilcrowCellAndTheCursorMovesByOne)
{
    show({{U"file", U"ab\ncd\nef"}});
    struct Step { const char* keys; int cursorColumn; std::string field; };
    // Each step starts the row afresh at position 0.
    const std::vector<Step> steps = {
        {"<Right><Right>", 25, "ab¶cd¶ef "},
        {"<Right><Right><Right>", 26, "ab¶cd¶ef "},
        {"<Right><Right><Right><BS>", 25, "abcd¶ef  "},
        {"<End><Left><Left><Left><Del>", 28, "ab¶cdef  "},
    };
    for (const Step& s : steps) {
        console.keys(s.keys);
        runUntilKeysEnd([&] { int column = 0; editCurrentRow(*table, column); });
        EXPECT_EQ(screenGrid.cursorCol, s.cursorColumn) << s.keys;
        EXPECT_EQ(utf8(gridCells(1, 23, 9)), s.field) << s.keys;
    }
}

}  // namespace
