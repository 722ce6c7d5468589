/*
 * Runs editCurrentRow on small tables and checks what it hands back: the command that ended
 * editing, the stored description, the modified count and the edit column, which is both input and
 * output. Scripts that end with a closing key test these results, while scripts that run out leave
 * the row in mid-edit so that its cells, markers and cursor can be read. The text field is columns
 * 23 to 77, with the scroll markers in 22 and 78. The last two tests check isWordChar and wordJump
 * directly.
 */
#include "edit_fixture.hpp"
#include "editing/command_code.hpp"
#include "editing/line_editor.hpp"
#include "editing/row_editor.hpp"
#include "terminal/key.hpp"
#include "text/cp437.hpp"

namespace {

using RowEditorTest = EditFixture;

// editColumn may lie beyond the end of the description, as in the case that starts at 9 in "abc".
// The two defaults, inserting and a limit of 40, apply wherever a case does not name its own.
struct EditCase {
    const char* what;
    Text description;
    int editColumn;
    const char* keys;      // must end with a key that ends editing
    Text expected;
    int expectedColumn;    // editColumn afterwards
    int expectedModified;
    int insertMode = 1;
    int maxLength = 40;
};

TEST_F(RowEditorTest, EditingCases)
{
    const Text twenty(20, U'a');
    const Text longer(25, U'b');
    // A key that does nothing leaves the column as it came in: Right at the end of "abc" keeps 9.
    // Once the cursor moves, the column is the new position, even behind the trimmed text: a blank
    // typed after "abc" gives column 4, text "abc" and no mark. A text over the limit can still be
    // replaced below it: at 19 of 25 with limit 20, "x" goes in, the cursor reaches 20 and "y" is
    // dropped. The typed U+00E0 has the same number as the cursor block's key prefix and must
    // still arrive as a character.
    const std::vector<EditCase> cases = {
        {"type on an empty row", U"", 0, "abc<Enter>", U"abc", 3, 1},
        {"insert in the middle", U"ac", 1, "b<Enter>", U"abc", 2, 1},
        {"insert at the limit drops", twenty, 5, "x<Enter>", twenty, 5, 0, 1, 20},
        {"overwrite at the limit replaces", twenty, 5, "x<Enter>", U"aaaaaxaaaaaaaaaaaaaa", 6, 1, 0, 20},
        {"overwrite past the limit drops", twenty, 20, "x<Enter>", twenty, 20, 0, 0, 20},
        {"overwrite extends at the end", U"ab", 2, "c<Enter>", U"abc", 3, 1, 0},
        {"longer than the limit: no insert", longer, 25, "x<Enter>", longer, 25, 0, 1, 20},
        {"longer than the limit: replace below it", longer, 19, "xy<Enter>",
         Text(19, U'b') + U"x" + Text(5, U'b'), 20, 1, 0, 20},
        {"longer than the limit: shortened", longer, 25, "<BS><Enter>", Text(24, U'b'), 24, 1, 1, 20},
        {"Backspace at the start", U"abc", 0, "<BS><Enter>", U"abc", 0, 0},
        {"Backspace in the text", U"abc", 2, "<BS><Enter>", U"ac", 1, 1},
        {"Del at the end", U"abc", 3, "<Del><Enter>", U"abc", 3, 0},
        {"Del at the start", U"abc", 0, "<Del><Enter>", U"bc", 0, 1},
        {"Left at the start keeps the old column", U"abc", 0, "<Left><Enter>", U"abc", 0, 0},
        {"Right at the end", U"abc", 9, "<Right><Enter>", U"abc", 9, 0},
        {"Home, End", U"abc", 1, "<End>x<Home>y<Enter>", U"yabcx", 1, 1},
        {"Ctrl-Del cuts at the cursor", U"abcdef", 2, "<C-Del><Enter>", U"ab", 2, 1},
        {"Ctrl-Del at the end marks modified", U"abc", 3, "<C-Del><Enter>", U"abc", 3, 1},
        {"Alt-Del as Ctrl-Del", U"abc", 1, "<A-Del><Enter>", U"a", 1, 1},
        {"trailing blanks go without the mark", U"abc   ", 0, "<Enter>", U"abc", 0, 0},
        {"blanks only become empty", U"   ", 0, "<Down>", U"", 0, 0},
        {"Esc keeps the typed text", U"ab", 2, "x<Esc>", U"abx", 3, 1},
        {"Tab and other control characters are ignored", U"ab", 2, "<Tab>\x01<Enter>", U"ab", 2, 0},
        {"U+00E0 and DEL are typed", U"", 0, "\xC3\xA0\x7F<Enter>", U"\u00E0\x7F", 2, 1},
        {"Ins switches to overwrite", U"abc", 0, "<Ins>x<Enter>", U"xbc", 1, 1},
        // The mark shows what a save would change: typed back to the text as read, nothing.
        {"typed and taken back", U"abc", 3, "x<BS><Enter>", U"abc", 3, 0},
        {"deleted and typed again", U"abc", 0, "<Del>a<Enter>", U"abc", 1, 0},
        {"overwritten with the same", U"abc", 0, "b<Left>a<Enter>", U"abc", 1, 0, 0},
        {"a blank typed at the end is no change", U"abc", 3, " <Enter>", U"abc", 4, 0},
        {"the unchanged text stays when nothing moved", U"abc", 30, "<Up>", U"abc", 30, 0},
        // A line break of another tool's description (U+000A) is one character, no word character.
        {"Backspace removes a break", U"ab\ncd", 3, "<BS><Enter>", U"abcd", 2, 1},
        {"Del removes a break", U"ab\ncd", 2, "<Del><Enter>", U"abcd", 2, 1},
        {"Right steps over a break", U"ab\ncd", 2, "<Right>x<Enter>", U"ab\nxcd", 4, 1},
        {"Left steps back over a break", U"ab\ncd", 3, "<Left>x<Enter>", U"abx\ncd", 3, 1},
        {"Ctrl-Right stops after a break", U"ab\ncd", 0, "<C-Right>x<Enter>", U"ab\nxcd", 4, 1},
        {"Ctrl-Left lands on the word after a break", U"ab\ncd", 5, "<C-Left>x<Enter>", U"ab\nxcd", 4, 1},
        {"Ctrl-Left from there goes before the break", U"ab\ncd", 3, "<C-Left>x<Enter>", U"xab\ncd", 1, 1},
        {"Ctrl-J types no break", U"ab", 2, "\n<Enter>", U"ab", 2, 0},
        {"a typed pilcrow is that character", U"ab", 1, "\xC2\xB6<Enter>", U"a\u00B6b", 2, 1},
        {"blanks before a break are not trailing", U"a \n", 3, "<Enter>", U"a \n", 3, 0},
    };
    for (const EditCase& c : cases) {
        programSettings.insertMode = c.insertMode;
        programSettings.maxDescLength = c.maxLength;
        // Builds a new table, so the modified count and the stored text of the case before cannot
        // leak into this one.
        show({{U"file", c.description}});
        // A copy, because editCurrentRow writes the column back through its reference.
        int editColumn = c.editColumn;
        console.keys(c.keys);
        editCurrentRow(*table, editColumn);
        EXPECT_EQ(utf8(entryDescription(*table, table->entries[0])), utf8(c.expected)) << c.what;
        EXPECT_EQ(editColumn, c.expectedColumn) << c.what;
        EXPECT_EQ(table->modified, c.expectedModified) << c.what;
        EXPECT_TRUE(console.script.empty()) << c.what;
    }
}

TEST_F(RowEditorTest, KeysThatEndEditing)
{
    struct Case { Key key; bool onDirectory; CommandCode code; };
    using enum CommandCode;
    const int E0 = 0xE0;
    // An expected Enter marks a key that is ignored here: editing goes on until the extra Enter
    // queued after it. The prefix matters as much as the code: 0x19 is Redo with prefix -1 and
    // PasteRow with prefix 0, and Alt-Up works with prefix 0 but not with 0xE0. F3, F4, F8 and
    // 0x2C with prefix 0 act on files only, so each has a second case on a directory.
    const std::vector<Case> cases = {
        {{E0, scan::Up}, false, CursorUp}, {{0, scan::Up}, false, CursorUp},
        {{E0, scan::Down}, false, CursorDown}, {{0, scan::PgUp}, false, PageUp},
        {{E0, scan::PgDn}, false, PageDown}, {{E0, scan::CtrlPgUp}, false, FirstEntry},
        {{0, scan::CtrlPgDn}, false, LastEntry}, {{E0, scan::CtrlHome}, false, TopOfScreen},
        {{E0, scan::CtrlEnd}, false, BottomOfScreen}, {{E0, scan::CtrlUp}, false, PreviousEmpty},
        {{E0, scan::CtrlDown}, false, NextEmpty}, {{0, scan::AltUp}, false, PreviousEmpty},
        {{0, scan::AltDown}, false, NextEmpty}, {{E0, scan::AltUp}, false, Enter},
        {{0, scan::F1}, true, Help}, {{0, scan::F2}, true, Save},
        {{0, scan::F3}, false, ViewFile}, {{0, scan::F3}, true, Enter},
        {{0, scan::F4}, false, EditFile}, {{0, scan::F4}, true, Enter},
        {{0, scan::F8}, false, DeleteFile}, {{0, scan::F8}, true, Enter},
        {{0, scan::F9}, true, Shell}, {{E0, scan::F9}, false, Enter},
        {{0, 0x2D}, true, Exit}, {{-1, 27}, true, Exit}, {{0, 0x2E}, true, CopyRow},
        {{0, 0x16}, true, CutRow}, {{0, 0x19}, true, PasteRow},
        {{0, 0x15}, true, DeleteLine}, {{0, 0x1F}, true, Search},
        {{0, 0x31}, true, SearchAgain}, {{0, 0x20}, true, ChangeDrive},
        {{0, 0x13}, true, Reread}, {{0, 0x17}, true, SaveSetup},
        {{0, scan::F5}, false, CopyFile}, {{0, scan::F6}, true, MoveFile},
        {{0, scan::F7}, false, Enter}, {{E0, 0x2D}, false, Enter},
        {{-1, 0x1A}, true, Undo}, {{-1, 0x19}, true, Redo}, {{0, 0x14}, true, ChoosePage},
        {{0, 0x2C}, false, TakeFileIdDiz}, {{0, 0x2C}, true, Enter},
        {{0, 0x22}, true, TakeAttributeTexts}, {{E0, 0x14}, false, Enter},
    };
    for (const Case& c : cases) {
        show({{U"entry", U"text", c.onDirectory}});
        console.key(c.key);
        console.keys("<Enter>");   // ends the keys that are ignored
        int editColumn = 0;
        EXPECT_EQ(editCurrentRow(*table, editColumn), c.code)
            << "prefix " << c.key.prefix << " code " << c.key.code << (c.onDirectory ? " on a directory" : "");
        // A key that ended editing leaves the extra Enter unread; left in the script, it would
        // still be queued when the next case adds its keys.
        console.script.clear();
    }
}

TEST_F(RowEditorTest, TogglesKeepEditingAndShowInTheTopBar)
{
    show({{U"file", U"abc"}});
    // The toggles come before the "x" so that the result proves editing went on: after Ins the "x"
    // overwrites the "a" and gives "xbc", where inserting would give "xabc".
    console.keys("<A-e><A-k><A-a><Ins>x<Enter>");
    int editColumn = 0;
    EXPECT_EQ(editCurrentRow(*table, editColumn), CommandCode::Enter);
    EXPECT_EQ(programSettings.editorMode, 1);
    EXPECT_EQ(programSettings.keepLastDir, 1);
    EXPECT_EQ(programSettings.autoSave, 1);
    EXPECT_EQ(programSettings.insertMode, 0);
    EXPECT_EQ(screenGrid.cursorShape, CursorShape::Block);
    EXPECT_EQ(utf8(gridCells(0, 43, 4)), "AKOE");
    EXPECT_EQ(utf8(entryDescription(*table, table->entries[0])), "xbc");
}

TEST_F(RowEditorTest, FirstChangeShowsTheModifiedMarkAndTheColumn)
{
    show({{U"file", U"abc"}});
    // Column 77 of the top bar holds plain line until something changes, so this check makes the
    // later one meaningful.
    EXPECT_EQ(gridCells(0, 77, 1), glyphs(0xC4, 1));
    console.keys("<End>x");
    runUntilKeysEnd([&] { int column = 0; editCurrentRow(*table, column); });
    EXPECT_EQ(gridCells(0, 77, 1), Text(1, glyph(0x0F)));
    // The column shown counts from 1: the cursor is at position 4 behind "abcx", shown as 5, and
    // on screen at 23 + 4 = 27.
    EXPECT_EQ(gridCells(0, 48, 4), U"C  5");
    EXPECT_EQ(gridCells(1, 23, 5), U"abcx ");
    EXPECT_EQ(screenGrid.cursorCol, 27);
    // Typed back to the text as read: the mark goes.
    show({{U"file", U"abc"}});
    console.keys("<End>x<BS>");
    runUntilKeysEnd([&] { int column = 0; editCurrentRow(*table, column); });
    EXPECT_EQ(gridCells(0, 77, 1), glyphs(0xC4, 1));
    EXPECT_EQ(table->modified, 0);
}

TEST_F(RowEditorTest, HorizontalScrollOfALongText)
{
    Text hundred;
    // The digit at index i is i modulo 10, so the first digit in the field tells where the view
    // starts, for example 6 for a view from 46.
    for (int i = 0; i < 100; ++i) hundred += static_cast<char32_t>(U'0' + i % 10);
    programSettings.maxDescLength = 511;
    show({{U"file", hundred}});
    std::string fiftyFiveLefts;
    for (int i = 0; i < 55; ++i) fiftyFiveLefts += "<Left>";
    struct Step { std::string keys; int cursorColumn; char32_t left; Text shownFrom; char32_t right; };
    // End puts the cursor at 100. With 55 cells the view starts at 46, so 54 digits and the
    // cursor's blank fill the field and the cursor is at 23 + 54 = 77. For the last step the
    // cursor reaches 45, the view moves to 35 and the cursor to 23 + 10 = 33.
    const std::vector<Step> steps = {
        {"<End>", 77, glyph(0x11), hundred.substr(46) + U" ", U' '},
        {"<Home>", 23, U' ', hundred.substr(0, 55), glyph(0x10)},
        // From the end, 55 steps left pass the left edge (index 46): the view lands ten in.
        {"<End>" + fiftyFiveLefts, 33, glyph(0x11), hundred.substr(35, 55), glyph(0x10)},
    };
    for (const Step& s : steps) {
        console.keys(s.keys);
        runUntilKeysEnd([&] { int column = 0; editCurrentRow(*table, column); });
        EXPECT_EQ(screenGrid.cursorCol, s.cursorColumn) << s.keys;
        EXPECT_EQ(gridCells(1, 22, 1), Text(1, s.left)) << s.keys;
        EXPECT_EQ(utf8(gridCells(1, 23, 55)), utf8(s.shownFrom)) << s.keys;
        EXPECT_EQ(gridCells(1, 78, 1), Text(1, s.right)) << s.keys;
    }
}

// The wanted column survives a row that is too short for it. "short" has five characters, so the
// cursor stops at 23 + 5 = 28, yet editColumn stays 30 and the next long row is entered at 53
// again. Storing the clamped position would pull the cursor left for good.
TEST_F(RowEditorTest, EditorModeCarriesTheColumnAcrossAShortRow)
{
    programSettings.editorMode = 1;
    const Text forty(40, U'x');
    show({{U"a", forty}, {U"b", U"short"}, {U"c", forty}});
    int editColumn = 30;
    const std::vector<int> cursorColumns = {53, 28, 53};
    for (int i = 0; i < 3; ++i) {
        table->currentIndex = i;
        // No keys are queued: the row is drawn, the cursor placed, and the first read ends the
        // run.
        runUntilKeysEnd([&] { editCurrentRow(*table, editColumn); });
        EXPECT_EQ(screenGrid.cursorCol, cursorColumns[i]) << "row " << i;
        EXPECT_EQ(editColumn, 30);
    }
    // Start values deeper than the field scroll at once.
    editColumn = 60;
    // Position 60 is inside the 70 characters but beyond the 55 cells, so the view starts at 6 and
    // the cursor stands on the last cell, 77.
    show({{U"a", Text(70, U'y')}});
    runUntilKeysEnd([&] { editCurrentRow(*table, editColumn); });
    EXPECT_EQ(screenGrid.cursorCol, 77);
    EXPECT_EQ(gridCells(1, 22, 1), Text(1, glyph(0x11)));
}

TEST_F(RowEditorTest, DoubleWidthTextKeepsTheFieldAt57Cells)
{
    const Text wide(40, U'\u5B57');   // 80 columns
    show({{U"file", wide}});
    console.keys("<Home>");
    runUntilKeysEnd([&] { int column = 0; editCurrentRow(*table, column); });
    // 27 wide characters fill 54 cells; the 28th would straddle column 77 and is a blank.
    EXPECT_EQ(gridCells(1, 23, 55), wide.substr(0, 27) + U" ");
    EXPECT_EQ(gridCells(1, 78, 2), Text(1, glyph(0x10)) + U" ");
    // Behind the last character the cursor needs one cell, which leaves 54 for text: 27 wide
    // characters, so the view starts at 40 - 27 = 13. Starting at 12 would put the cursor at
    // offset 56, outside the field.
    console.keys("<End>");
    runUntilKeysEnd([&] { int column = 0; editCurrentRow(*table, column); });
    EXPECT_EQ(screenGrid.cursorCol, 77);
    EXPECT_EQ(gridCells(1, 22, 1), Text(1, glyph(0x11)));
    EXPECT_EQ(gridCells(1, 23, 55), wide.substr(13) + U" ");
    EXPECT_EQ(gridCells(1, 79, 1), U" ");
}

TEST(WordChars, TheCodePageLettersAndOtherLetters)
{
    struct Case { char32_t c; bool word; };
    // In code page 437 the accepted signs reach from 0x80 to 0xA5 and from 0xE0 to 0xEF, which is
    // why ¢, ƒ, ∞ and ∩ count as word characters although they are not letters. ª at 0xA6 and ≡ at
    // 0xF0 lie just outside. Letters that the page lacks, such as ж and 字, count too.
    const std::vector<Case> cases = {
        {U'0', true}, {U'9', true}, {U'A', true}, {U'z', true}, {U'\u00C7', true},   // Ç 0x80
        {U'\u00E4', true}, {U'\u00A2', true}, {U'\u0192', true}, {U'\u00D1', true},  // ä ¢ ƒ Ñ 0xA5
        {U'\u03B1', true}, {U'\u00DF', true}, {U'\u221E', true}, {U'\u2229', true},  // α ß ∞ ∩ 0xEF
        {U'\u0436', true}, {U'\u0142', true}, {U'\u5B57', true},                      // ж ł 字
        {U'\u00BD', false}, {U'\u00AA', false}, {U'\u00D7', false}, {U'\u2261', false},   // ½ ª × ≡
        {U' ', false}, {U'-', false}, {U'_', false}, {U'\u00E0', true}, {0, false},
    };
    // The cast makes the message print the code as a number; C++20 streams do not accept a
    // char32_t.
    for (const Case& c : cases) EXPECT_EQ(isWordChar(c.c), c.word) << "U+" << std::hex << int(c.c);
}

// To the right, a jump passes the rest of the word and then what separates it from the next: in
// "a, b" from 0 it skips the comma and the blank and lands on 3. To the left, it lands on the
// start of a word, and from a word's first character on the word before, so 4 in "abc def" gives
// 0. With no further word it stops at the end of the text, and a position already at the end comes
// back unchanged.
TEST(WordJump, DesignExamplesAndAccentedLetters)
{
    struct Case { Text text; int pos; int direction; int expected; };
    const std::vector<Case> cases = {
        {U"abc def", 1, +1, 4}, {U"abc def", 4, +1, 7}, {U"abc def", 7, -1, 4}, {U"abc def", 5, -1, 0},
        {U"abc def", 4, -1, 0}, {U"abc def", 0, -1, 0}, {U"abc def", 7, +1, 7},
        {U"f\u00E4hre ist", 0, +1, 6}, {U"f\u00E4hre ist", 9, -1, 6},
        {U"zwei\u00BDdrei", 0, +1, 5}, {U"zwei\u00BDdrei", 9, -1, 5},
        {U"a, b", 0, +1, 3}, {U"  ab", 0, +1, 2}, {U"ab  ", 4, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wordJump(c.text, c.pos, c.direction), c.expected)
            << utf8(c.text) << " from " << c.pos << " dir " << c.direction;
}

}  // namespace
