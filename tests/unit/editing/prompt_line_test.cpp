/*
 * Drives promptLine and promptMaxDescLength with scripted keys and checks the answer, the settings
 * and the cells of the bottom row. Scripts that end in Enter or Esc let the prompt return, so its
 * result can be compared; scripts without them run out while the prompt is still open, which
 * leaves the field on the screen as the user would see it. The insert mode lives in
 * programSettings and outlasts a prompt, so tables that depend on it set it again for each case.
 */
#include "edit_fixture.hpp"
#include "editing/prompt_line.hpp"
#include "terminal/key.hpp"
#include "text/cp437.hpp"

namespace {

using PromptLineTest = EditFixture;

// The keys are a vector and not a script string, so that a case can also hold a key with prefix 0,
// built by hand. An insertMode of 1 inserts and 0 overwrites.
struct PromptCase {
    const char* what;
    Text initial;
    int limit;
    int insertMode;
    std::vector<Key> keys;
    Text expected;
};

// Lets a scratch console parse the script notation and copies the keys out in order, so they can
// be joined with hand-built ones before they are queued.
std::vector<Key> keysOf(const char* script)
{
    ScriptedConsole scratch;
    scratch.keys(script);
    std::vector<Key> keys;
    for (const InputEvent& e : scratch.script) keys.push_back(e.key);
    return keys;
}

// Repeats the whole string, so a UTF-8 sequence or a name such as "<Left>" stays in one piece; a
// count of 0 gives an empty script.
std::string repeated(const std::string& keys, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += keys;
    return out;
}

// Takes the left operand by value and appends to that copy, so the keys of b follow those of a.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(PromptLineTest, EditingCases)
{
    const Key keypadEnd{0, scan::End};
    // The first key decides what becomes of a pre-filled text. A typed character replaces "bc"
    // with "a", whereas Left keeps it with the cursor at 0, so the same "a" gives "abc". The
    // ignored keypad End counts as such a key too: the "x" after it is inserted at 0 and gives
    // "xabc" instead of replacing the text. Ctrl-Del after four steps right leaves "old " with its
    // blank, as the prompt does not trim its answer.
    const std::vector<PromptCase> cases = {
        {"Enter keeps a pre-filled text", U"abc", 40, 1, keysOf("<Enter>"), U"abc"},
        {"Esc empties a pre-filled text", U"abc", 40, 1, keysOf("x<Esc>"), U""},
        {"a character replaces a pre-filled text whole", U"bc", 40, 1, keysOf("a<Enter>"), U"a"},
        {"Backspace deletes a pre-filled text whole", U"abc", 40, 1, keysOf("<BS><Enter>"), U""},
        {"Del deletes a pre-filled text whole", U"abc", 40, 1, keysOf("<Del>x<Enter>"), U"x"},
        {"Left keeps a pre-filled text, the cursor on its first character", U"bc", 40, 1, keysOf("<Left>a<Enter>"), U"abc"},
        {"End keeps it too", U"ab", 40, 1, keysOf("<End>c<Enter>"), U"abc"},
        {"Backspace at the start of a kept text", U"abc", 40, 1, keysOf("<Home><BS><Enter>"), U"abc"},
        {"Backspace", U"abc", 40, 1, keysOf("<End><BS><Enter>"), U"ab"},
        {"Delete at the end", U"abc", 40, 1, keysOf("<End><Del><Enter>"), U"abc"},
        {"Delete", U"abc", 40, 1, keysOf("<Right><Del><Enter>"), U"ac"},
        {"a full field takes no insert", U"abc", 3, 1, keysOf("<Right>x<Enter>"), U"abc"},
        {"overwrite in a full field", U"abc", 3, 0, keysOf("<Right>x<Enter>"), U"axc"},
        {"overwrite at the limit drops", U"abc", 3, 0, keysOf("<End>x<Enter>"), U"abc"},
        {"overwrite appends below the limit", U"ab", 3, 0, keysOf("<End>c<Enter>"), U"abc"},
        {"keypad keys (prefix 0) do nothing", U"abc", 40, 1,
         std::vector<Key>{keypadEnd} + keysOf("x<Enter>"), U"xabc"},
        {"Ins switches to overwrite", U"abc", 40, 1, keysOf("<Ins>x<Enter>"), U"xbc"},
        {"a text longer than the limit is cut", U"abcdef", 3, 1, keysOf("<Enter>"), U"abc"},
        {"the limit is at most 254", Text(300, U'a'), 300, 1, keysOf("<Enter>"), Text(254, U'a')},
        {"control characters are dropped", U"", 40, 1, keysOf("<Tab>a<Enter>"), U"a"},
        {"Ctrl-Del clears a pre-filled text", U"old text", 40, 1, keysOf("<C-Del>new<Enter>"), U"new"},
        {"Ctrl-Del cuts at the cursor", U"old text", 40, 1, keysOf("<Right><Right><Right><Right><C-Del><Enter>"), U"old "},
        {"Alt-Del cuts at the cursor", U"old text", 40, 1, keysOf("<Right><A-Del><Enter>"), U"o"},
        {"Ctrl-Del at the end cuts nothing", U"abc", 40, 1, keysOf("<End><C-Del>d<Enter>"), U"abcd"},
        {"the keypad's Ctrl-Del cuts too", U"abc", 40, 1,
         std::vector<Key>{{0, scan::CtrlDel}} + keysOf("x<Enter>"), U"x"},
        {"wide text past the field is kept whole", U"", 40, 1,
         keysOf((repeated("\xE5\xAD\x97", 25) + "<Home>x<Enter>").c_str()), U"x" + Text(25, U'\u5B57')},
    };
    for (const PromptCase& c : cases) {
        // Needed for each case, since the one that presses Ins leaves the setting at overwrite.
        programSettings.insertMode = c.insertMode;
        setCursor(0, 24);
        for (const Key& k : c.keys) console.key(k);
        Text text = c.initial;
        promptLine(text, c.limit, 34);
        EXPECT_EQ(utf8(text), utf8(c.expected)) << c.what;
        // An empty script shows that the prompt read up to the final Enter or Esc and did not
        // return early. Waiting for more keys would fail the case as well, because ScriptExhausted
        // is not caught here.
        EXPECT_TRUE(console.script.empty()) << c.what;
    }
}

// Ins inside a prompt changes the shared setting, not a mode of the prompt's own, so both the
// setting and the block cursor must still be there after Enter.
TEST_F(PromptLineTest, InsKeepsTheModeAndShapeForTheRowEditor)
{
    setCursor(0, 24);
    console.keys("<Ins><Enter>");
    Text text;
    promptLine(text, 40, 34);
    EXPECT_EQ(programSettings.insertMode, 0);
    EXPECT_EQ(screenGrid.cursorShape, CursorShape::Block);
}

TEST_F(PromptLineTest, RedrawClearsTheFreedCell)
{
    setCursor(0, 24);
    // No Enter at the end: the text goes from "abc" to "ab" to "b" and the prompt stays open, so
    // the two cells after the "b" must have been blanked by the redraw itself.
    console.keys("<End><BS><Home><Del>");
    Text text = U"abc";
    runUntilKeysEnd([&] { promptLine(text, 40, 34); });
    EXPECT_EQ(gridCells(24, 34, 4), U"b   ");
    EXPECT_EQ(screenGrid.cursorRow, 24);
    EXPECT_EQ(screenGrid.cursorCol, 34);
}

TEST_F(PromptLineTest, WideTextNeverWrapsTheBottomRow)
{
    // Draws a list first, so that there is a top bar whose loss would show a scrolled screen.
    show({{U"file", U""}});
    setCursor(0, 24);
    for (int i = 0; i < 40; ++i) console.keys("\xE5\xAD\x97");   // 80 columns from column 34
    console.keys("<Home><End>");
    Text text;
    runUntilKeysEnd([&] { promptLine(text, 40, 34); });
    // A wrap would have scrolled the top bar away.
    EXPECT_EQ(utf8(gridCells(0, 0, 80)), utf8(formatTopBar(*table, -1)));
    EXPECT_EQ(screenGrid.cursorRow, 24);
    EXPECT_LE(screenGrid.cursorCol, 79);
}

// The search field (column 34, limit 40) with text wider than its 44 cells: the view scrolls
// as the row editor's does, with a marker in column 33 for text before it and in column 78
// for text after it. Cells are columns 33 to 78, a wide character's right half left out.
TEST_F(PromptLineTest, TextWiderThanTheFieldScrolls)
{
    const std::string wideKey = "\xE5\xAD\x97";
    const Text wide = U"\u5B57";
    auto typed = [&](int n) { return repeated(wideKey, n); };
    auto wides = [&](int n) {
        Text out;
        for (int i = 0; i < n; ++i) out += wide;
        return out;
    };
    const Text left(1, glyph(0x11)), right(1, glyph(0x10));
    // cells holds fewer characters than the 46 columns when wide ones are shown: a marker, 21 wide
    // characters and three blanks are 1 + 42 + 3 columns.
    struct Case {
        const char* what;
        Text initial;
        std::string keys;
        Text cells;
        int cursorColumn;
    };
    // At the end of the text the cursor needs a cell of its own. 22 wide characters fill the 44
    // cells, so one scrolls out and the cursor stands at 34 + 42 = 76. With 40 the view starts at
    // 19; 22 steps left reach 18, which is past that edge, so the view moves to 8 and the cursor
    // to 34 + 20 = 54.
    const std::vector<Case> cases = {
        {"40 narrow characters fit", U"", std::string(40, 'a'), U" " + Text(40, U'a') + Text(5, U' '), 74},
        {"22 wide at the end: one scrolled out", U"", typed(22), left + wides(21) + U"   ", 76},
        {"22 wide from the start: exactly the field", U"", typed(22) + "<Home>", U" " + wides(22) + U" ", 34},
        {"40 wide at the end", U"", typed(40), left + wides(21) + U"   ", 76},
        {"40 wide from the start", U"", typed(40) + "<Home>", U" " + wides(22) + right, 34},
        {"back at the end, the right marker goes", U"", typed(40) + "<Home><End>", left + wides(21) + U"   ", 76},
        {"past the left edge: ten characters in", U"", typed(40) + repeated("<Left>", 22),
         left + wides(22) + right, 54},
        {"Backspace past the left edge", U"", typed(40) + repeated("<BS>", 22),
         left + wides(10) + Text(25, U' '), 54},
        {"a wide character on the edge leaves a blank", U"", "a" + typed(25) + "<Home>",
         U" a" + wides(21) + U" " + right, 34},
        {"pre-filled wide text shows its start", wides(40), "", U" " + wides(22) + right, 34},
        {"a wide character under the cursor fits the last two cells", wides(40), repeated("<Right>", 21),
         U" " + wides(22) + right, 76},
        {"one further scrolls it in whole", wides(40), repeated("<Right>", 22), left + wides(22) + right, 76},
    };
    for (const Case& c : cases) {
        programSettings.insertMode = 1;
        // The cases share one screen, so the bottom row is blanked first; otherwise cells of the
        // case before could pass for output of this one.
        VioWrtCharStrAtt(Text(80, U' '), 24, 0, 7);
        setCursor(0, 24);
        console.keys(c.keys);
        Text text = c.initial;
        runUntilKeysEnd([&] { promptLine(text, 40, 34); });
        EXPECT_EQ(utf8(gridCells(24, 33, 46)), utf8(c.cells)) << c.what;
        EXPECT_EQ(screenGrid.cursorCol, c.cursorColumn) << c.what;
        EXPECT_EQ(screenGrid.cursorRow, 24) << c.what;
        EXPECT_EQ(gridCells(24, 79, 1), U" ") << c.what;
    }
}

TEST_F(PromptLineTest, MaxDescLengthAnswers)
{
    struct Case { const char* keys; int expected; };
    // The limit is 40 before each answer, so an expected 40 means that the answer was not taken:
    // 19 and 512 lie just outside the range, 20 and 511 on its ends. "5112" gives 511 because the
    // fourth digit does not get in.
    const std::vector<Case> cases = {
        {"19<Enter>", 40}, {"512<Enter>", 40}, {"20<Enter>", 20}, {"511<Enter>", 511},
        {"5112<Enter>", 511}, {"25x<Enter>", 25}, {"<Enter>", 40}, {"30<Esc>", 40}, {"abc<Enter>", 40},
    };
    for (const Case& c : cases) {
        programSettings.maxDescLength = 40;
        show({{U"file", U"text"}});
        // Stands for the position the cursor had before the question; it must be back there
        // afterwards, with the status line redrawn over the question.
        setCursor(27, 1);
        console.keys(c.keys);
        promptMaxDescLength(*table);
        EXPECT_EQ(programSettings.maxDescLength, c.expected) << c.keys;
        EXPECT_EQ(utf8(gridCells(24, 0, 80)), utf8(formatStatusLine(*table, table->entries[0]))) << c.keys;
        EXPECT_EQ(screenGrid.cursorCol, 27) << c.keys;
        EXPECT_EQ(screenGrid.cursorRow, 1) << c.keys;
    }
}

TEST_F(PromptLineTest, MaxDescLengthQuestion)
{
    show({{U"file", U"text"}});
    console.keys("4");
    runUntilKeysEnd([&] { promptMaxDescLength(*table); });
    std::string expected = "Enter new max. Descriptionlength from 20 to 511 (ESC=Cancel) :                  ";
    // The question takes columns 0 to 62, so the first digit lands in column 63 and the cursor
    // behind it in 64.
    expected[63] = '4';
    EXPECT_EQ(utf8(gridCells(24, 0, 80)), expected);
    EXPECT_EQ(attrAt(24, 0), 7);
    EXPECT_EQ(attrAt(24, 79), 7);
    EXPECT_EQ(screenGrid.cursorCol, 64);
}

}  // namespace
