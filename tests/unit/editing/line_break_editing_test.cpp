// Editing a description that holds line breaks (U+000A): one pilcrow cell, one character.
#include "edit_fixture.hpp"
#include "editing/row_editor.hpp"

namespace {

using LineBreakEditingTest = EditFixture;

TEST_F(LineBreakEditingTest, ABreakIsOneCharacter)
{
    struct Case { const char* what; Text description; int editColumn; const char* keys; Text expected; int column; };
    const std::vector<Case> cases = {
        {"Backspace removes the break", U"ab\ncd", 3, "<BS><Enter>", U"abcd", 2},
        {"Del removes the break", U"ab\ncd", 2, "<Del><Enter>", U"abcd", 2},
        {"Right steps over it", U"ab\ncd", 2, "<Right>x<Enter>", U"ab\nxcd", 4},
        {"Left steps back over it", U"ab\ncd", 3, "<Left>x<Enter>", U"abx\ncd", 3},
        {"Ctrl-Right stops after it: no word character", U"ab\ncd", 0, "<C-Right>x<Enter>", U"ab\nxcd", 4},
        {"Ctrl-Left lands on the word after it", U"ab\ncd", 5, "<C-Left>x<Enter>", U"ab\nxcd", 4},
        {"Ctrl-Left from that word goes before the break", U"ab\ncd", 3, "<C-Left>x<Enter>", U"xab\ncd", 1},
        {"Enter is a command, not a break", U"ab", 2, "<Enter>", U"ab", 2},
        {"Ctrl-J types nothing", U"ab", 2, "\n<Enter>", U"ab", 2},
        {"a typed pilcrow is that character", U"ab", 1, "\xC2\xB6<Enter>", U"a\u00B6b", 2},
        {"blanks before a break are not trailing", U"a \n", 3, "<Enter>", U"a \n", 3},
    };
    for (const Case& c : cases) {
        show({{U"file", c.description}});
        int editColumn = c.editColumn;
        console.keys(c.keys);
        editCurrentRow(*table, editColumn);
        EXPECT_EQ(utf8(table->entries[0].description), utf8(c.expected)) << c.what;
        EXPECT_EQ(editColumn, c.column) << c.what;
        EXPECT_TRUE(console.script.empty()) << c.what;
    }
}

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
