// Clicks and the wheel against the list screen: which row is selected, where the cursor
// stands, and what the row editor left behind, as the virtual screen shows it.
#include <filesystem>
#include <string>
#include <vector>
#include "commands/command_loop.hpp"
#include "screen/help_window.hpp"
#include "text/char_width.hpp"
#include "text/utf8_codec.hpp"
#include "unit/editing/edit_fixture.hpp"

namespace {

using Action = MouseReport::Action;

// One step of a script: a left click, a wheel step, or keys.
struct Step {
    enum class Kind { Click, WheelUp, WheelDown, Keys } kind;
    int row = 0, col = 0;
    // 0 means no time was given: play() then puts the step a second after the one before, too far
    // apart for a double click.
    int64_t atMs = 0;
    std::string keys = {};
};
Step click(int row, int col, int64_t atMs = 0) { return {Step::Kind::Click, row, col, atMs}; }
// The 40 is the column; atMs stays 0, so play() sets the time.
Step wheelUp(int row = 5) { return {Step::Kind::WheelUp, row, 40}; }
Step wheelDown(int row = 5) { return {Step::Kind::WheelDown, row, 40}; }
Step keys(std::string k) { return {Step::Kind::Keys, 0, 0, 0, std::move(k)}; }

class MouseCommandTest : public EditFixture {
protected:
    // Every left press at its own time, a second apart, unless a step says otherwise.
    void play(const std::vector<Step>& steps)
    {
        int64_t clock = 0;
        for (const Step& s : steps) {
            // Keys carry no time but still move the clock: after keys("<Down>") it stands at 1000,
            // and a click with its own time then replaces that.
            clock = s.atMs ? s.atMs : clock + 1000;
            switch (s.kind) {
            case Step::Kind::Click:
                console.mouse(Action::Press, s.row, s.col, clock);
                console.mouse(Action::Release, s.row, s.col, clock + 1);
                break;
            case Step::Kind::WheelUp: console.mouse(Action::WheelUp, s.row, s.col, clock); break;
            case Step::Kind::WheelDown: console.mouse(Action::WheelDown, s.row, s.col, clock); break;
            case Step::Kind::Keys: console.keys(s.keys); break;
            }
        }
    }
    // The script was read to its end, but for the release of the last click.
    bool readToTheEnd() const
    {
        // The loop can return on the press of the last click and leave its release queued.
        // Anything more left over means that it stopped too early.
        return console.script.empty() ||
               (console.script.size() == 1 && console.script.front().mouse.action == Action::Release);
    }
    // One character per cell, so the position found is the column. The bar must have been drawn by
    // show() first; a label that is not there gives npos, -1 as an int.
    int labelColumn(const Text& label) const { return static_cast<int>(gridCells(0, 0, 80).find(label)); }
};

// Entries count from 0, list rows from 1 below the top bar, so row r shows entry top + r - 1: with
// top 10 a click on row 1 selects entry 10.
struct SelectCase {
    const char* what;
    int count, start, top;
    std::vector<Step> steps;
    int current, topAfter;
    int cursorRow, cursorCol;
};

TEST_F(MouseCommandTest, ClicksAndTheWheelMoveTheSelection)
{
    // The field's text starts at column 23, and a click beyond the text puts the cursor behind its
    // last character: 23 + 4 = 27 for "text". A wheel step moves three entries and stops at either
    // end, so 28 becomes 29 of 30 entries. The window holds 23 rows and scrolls just far enough:
    // entry 24 on row 23 needs top 2.
    const std::vector<SelectCase> cases = {
        {"name column of row 5", 10, 0, 0, {click(5, 3)}, 4, 0, 5, 23},
        {"size column", 10, 0, 0, {click(3, 15)}, 2, 0, 3, 23},
        {"description field", 10, 0, 0, {click(4, 25)}, 3, 0, 4, 25},
        {"past the text's end", 10, 0, 0, {click(4, 60)}, 3, 0, 4, 27},   // "text": four characters
        {"left marker of the field", 10, 0, 0, {click(4, 22)}, 3, 0, 4, 23},
        {"current row's field", 10, 2, 0, {click(3, 25)}, 2, 0, 3, 25},
        {"current row's name", 10, 2, 0, {keys("<End>"), click(3, 2)}, 2, 0, 3, 27},
        {"blank row below the list", 5, 1, 0, {click(10, 30)}, 1, 0, 2, 23},
        {"status line", 30, 1, 0, {click(24, 3)}, 1, 0, 2, 23},
        {"top bar outside its labels", 10, 1, 0, {click(0, 5), click(0, 60)}, 1, 0, 2, 23},
        {"a scrolled list", 40, 20, 10, {click(1, 3)}, 10, 10, 1, 23},
        {"wheel down", 30, 0, 0, {wheelDown()}, 3, 0, 4, 23},
        {"wheel down twice", 30, 0, 0, {wheelDown(), wheelDown()}, 6, 0, 7, 23},
        {"wheel up", 30, 10, 0, {wheelUp()}, 7, 0, 8, 23},
        {"wheel up at the top", 30, 1, 0, {wheelUp()}, 0, 0, 1, 23},
        {"wheel down at the end", 30, 28, 7, {wheelDown()}, 29, 7, 23, 23},
        {"wheel down past the window", 30, 21, 0, {wheelDown()}, 24, 2, 23, 23},
        {"wheel up past the window", 30, 9, 8, {wheelUp()}, 6, 6, 1, 23},
        {"wheel on the top bar", 30, 0, 0, {wheelDown(0)}, 3, 0, 4, 23},
    };
    for (const SelectCase& c : cases) {
        showNumbered(c.count, c.start, c.top);
        play(c.steps);
        // No step here ends the loop, so runUntilKeysEnd leaves it once the script is used up, and
        // the checks see the screen of that moment.
        runUntilKeysEnd([&] { runCommandLoop(*table); });
        EXPECT_EQ(table->currentIndex, c.current) << c.what;
        EXPECT_EQ(table->topIndex, c.topAfter) << c.what;
        EXPECT_EQ(screenGrid.cursorRow, c.cursorRow) << c.what;
        EXPECT_EQ(screenGrid.cursorCol, c.cursorCol) << c.what;
        EXPECT_EQ(attrAt(c.cursorRow, 0), programSettings.colors.editRow) << c.what;
        // The number is padded to three places, "  5" or " 11"; this holds for the counts below
        // 100 used here.
        const std::string counter = "Entry " + std::string(c.current + 1 < 10 ? "  " : " ") + std::to_string(c.current + 1);
        EXPECT_NE(rowText(0).find(counter), std::string::npos) << c.what;
        EXPECT_EQ(utf8(gridCells(24, 0, 80)), utf8(formatStatusLine(*table, currentEntry(*table)))) << c.what;
    }
}

// A click that leaves the row does what Down does: the text is written back, trimmed and
// marked, and the next row starts at column 0 (Editor mode: where the cursor was) unless
// the click placed the cursor.
TEST_F(MouseCommandTest, LeavingTheRowKeepsTheRowEditorsRules)
{
    struct Case { int editorMode; std::vector<Step> steps; Text first; int cursorCol; Text third; };
    // Text typed at the start of a row goes before the old one. In the last case "ab" makes
    // "ababcdef" and Del takes the next "a", which leaves "abbcdef". A click at column 25 is
    // offset 2, so X gives "abXcdef" with the cursor at 26. In the second case Editor mode carries
    // offset 6 over from the first row, so X lands at the end and the cursor at 23 + 7 = 30.
    const std::vector<Case> cases = {
        {0, {keys("<End>new  "), click(3, 2), keys("X")}, U"abcdefnew", 24, U"Xabcdef"},
        {1, {keys("<End>"), click(3, 2), keys("X")}, U"abcdef", 30, U"abcdefX"},
        {0, {keys("<End>"), click(3, 25), keys("X")}, U"abcdef", 26, U"abXcdef"},
        {1, {keys("<End>"), click(3, 24), keys("X")}, U"abcdef", 25, U"aXbcdef"},
        {0, {keys("ab<Del>"), click(3, 70), keys("X")}, U"abbcdef", 30, U"abcdefX"},
    };
    for (const Case& c : cases) {
        programSettings.editorMode = c.editorMode;
        show({{U"a", U"abcdef"}, {U"b", U"abcdef"}, {U"c", U"abcdef"}});
        play(c.steps);
        runUntilKeysEnd([&] { runCommandLoop(*table); });
        const std::string what = std::to_string(c.editorMode) + " " + utf8(c.third);
        EXPECT_EQ(utf8(entryDescription(*table, table->entries[0])), utf8(c.first)) << what;
        EXPECT_EQ(utf8(gridCells(1, 23, 9)), utf8(fitColumns(c.first, 9))) << what;   // drawn back unselected
        EXPECT_EQ(attrAt(1, 0), programSettings.colors.fileRow) << what;
        EXPECT_EQ(table->currentIndex, 2) << what;
        EXPECT_EQ(screenGrid.cursorRow, 3) << what;
        EXPECT_EQ(screenGrid.cursorCol, c.cursorCol) << what;
        EXPECT_EQ(utf8(gridCells(3, 23, 7)), utf8(c.third)) << what;
        EXPECT_EQ(table->modified, 1) << what;
    }
}

// Columns, not characters: either half of a double-width character puts the cursor on it, and
// a scrolled field counts from the first character it shows. Down writes the text back.
TEST_F(MouseCommandTest, TheFieldIsClickedInColumnsOfAWideOrScrolledText)
{
    // 70 characters, more than the field shows. After End the first visible one has index 16, so a
    // click on column 23 must insert X there and not at index 0.
    const Text longText = Text(60, U'a') + U"0123456789";
    Text longTyped = longText;
    longTyped.insert(16, U"X");   // End shows the text from its 17th character on
    struct Case { Text description; std::vector<Step> steps; int cursorCol; Text typed; };
    // Each of the three characters takes two columns: 23-24, 25-26 and 27-28. Columns 25 and 26
    // therefore both mean offset 1, and column 30 lies past the text, so the cursor goes to 29.
    const std::vector<Case> cases = {
        {U"日本語", {click(2, 25)}, 25, U"日X本語"},
        {U"日本語", {click(2, 26)}, 25, U"日X本語"},
        {U"日本語", {click(2, 27)}, 27, U"日本X語"},
        {U"日本語", {click(2, 30)}, 29, U"日本語X"},
        {longText, {click(2, 3), keys("<End>"), click(2, 23)}, 23, longTyped},
        {longText, {click(2, 3), keys("<End>"), click(2, 22)}, 23, longTyped},   // the marker
    };
    for (const Case& c : cases) {
        // Must leave room for the 70 characters and the X, or the typed character would be
        // refused.
        programSettings.maxDescLength = 100;
        show({{U"x", U""}, {U"y", c.description}});
        play(c.steps);
        runUntilKeysEnd([&] { runCommandLoop(*table); });
        EXPECT_EQ(screenGrid.cursorCol, c.cursorCol) << utf8(c.description) << " " << c.steps.back().col;
        // The clicks run twice: the first run ends with the cursor still where the click put it,
        // the second types X there and leaves the row, so that the table holds the new text.
        show({{U"x", U""}, {U"y", c.description}});
        play(c.steps);
        play({keys("X<Up>")});
        runUntilKeysEnd([&] { runCommandLoop(*table); });
        EXPECT_EQ(utf8(entryDescription(*table, table->entries[1])), utf8(c.typed)) << c.steps.back().col;
    }
}

class MouseDirectoryTest : public MouseCommandTest {
protected:
    void SetUp() override
    {
        MouseCommandTest::SetUp();
        makeDir("sub");
    }
    std::string cwd() const { return std::filesystem::current_path().string(); }
};

TEST_F(MouseDirectoryTest, ADoubleClickEntersADirectoryAsEnterDoes)
{
    struct Case { const char* what; std::vector<Step> steps; int result; std::string dir; int current; };
    // Two clicks on one row 300 or 400 ms apart enter the directory, even in different columns;
    // 600 ms apart, or 100 ms apart on two rows, they just select. The loop returns 1 when a
    // directory was entered and 0 after Esc, which is why the cases that stay end with that key.
    const std::vector<Case> cases = {
        {"double click", {click(2, 3, 1000), click(2, 3, 1300)}, 1, "/sub", 1},
        {"double click in the field", {click(2, 40, 1000), click(2, 30, 1400)}, 1, "/sub", 1},
        {"too slow", {click(2, 3, 1000), click(2, 3, 1600), keys("<Esc>")}, 0, "", 1},
        {"two rows", {click(3, 3, 1000), click(2, 3, 1100), keys("<Esc>")}, 0, "", 1},
        {"on a file", {click(3, 3, 1000), click(3, 3, 1100), keys("<Esc>")}, 0, "", 2},
        {"on the current directory", {keys("<Down>"), click(2, 3, 1000), click(2, 3, 1100)}, 1, "/sub", 1},
        {"triple click on a file", {click(3, 3, 1000), click(3, 3, 1100), click(3, 3, 1200), keys("<Esc>")}, 0, "", 2},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(std::filesystem::current_path().string(), tempDir);
        show({{U"..", U"", true}, {U"sub", U"", true}, {U"a.txt", U""}});
        play(c.steps);
        EXPECT_EQ(runCommandLoop(*table), c.result) << c.what;
        EXPECT_EQ(cwd(), tempDir + c.dir) << c.what;
        EXPECT_EQ(table->currentIndex, c.current) << c.what;
        // Entering a directory changes the working directory of the whole process, so it is put
        // back here; the ASSERT at the top of the next round depends on it.
        std::filesystem::current_path(tempDir);
        refreshCurrentPath();
    }
}

// With an unsaved description the double click asks first, as Enter does.
TEST_F(MouseDirectoryTest, ADoubleClickPassesTheUnsavedGuard)
{
    show({{U"..", U"", true}, {U"sub", U"", true}, {U"a.txt", U""}}, 2);
    // The first click leaves a.txt and writes "new" back, the second completes the double click
    // and brings up the question. "c" cancels it, so the directory is not entered; Esc then asks
    // again and "n" leaves without saving.
    play({keys("new"), click(2, 3, 1000), click(2, 3, 1200), keys("c<Esc>n")});
    EXPECT_EQ(runCommandLoop(*table), 0);
    EXPECT_EQ(cwd(), tempDir);
    EXPECT_EQ(utf8(entryDescription(*table, table->entries[2])), "new");
}

TEST_F(MouseCommandTest, TheTopBarsLabelsActAsF1AndEsc)
{
    show({{U"a", U""}, {U"b", U""}});
    const int help = labelColumn(U"F1=Help"), exitLabel = labelColumn(U"ESC=Exit");
    ASSERT_GT(help, 0);
    ASSERT_GT(exitLabel, help);
    const std::string helpLine = utf8(helpWindowLines()[1]);
    auto helpShown = [&] {
        for (const std::string& row : screenText())
            if (row.find(helpLine) != std::string::npos) return true;
        return false;
    };
    // The first and last column of the seven characters of the label.
    for (int col : {help, help + 6}) {
        show({{U"a", U""}, {U"b", U""}});
        play({click(0, col)});
        runUntilKeysEnd([&] { runCommandLoop(*table); });
        EXPECT_TRUE(helpShown()) << col;
    }
    // A click anywhere closes the help window; the wheel does not.
    show({{U"a", U""}, {U"b", U""}});
    // The first click opens the help, the wheel step is swallowed, the click on row 10 closes the
    // window and the last one ends the loop. A wheel step that reached the list would have moved
    // the selection to the second entry.
    play({click(0, help), wheelDown(), click(10, 10), click(0, exitLabel)});
    EXPECT_EQ(runCommandLoop(*table), 0);
    EXPECT_FALSE(helpShown());
    EXPECT_EQ(table->currentIndex, 0);
    EXPECT_TRUE(readToTheEnd());

    for (int col : {exitLabel, exitLabel + 7}) {
        show({{U"a", U""}, {U"b", U""}});
        play({click(0, col)});
        // Called without runUntilKeysEnd, because the click itself has to end the loop.
        EXPECT_EQ(runCommandLoop(*table), 0) << col;
        EXPECT_TRUE(readToTheEnd()) << col;
    }
    // Just outside the labels: the box lines either side.
    for (int col : {help - 1, exitLabel + 8}) {
        show({{U"a", U""}, {U"b", U""}});
        play({click(0, col)});
        // True means that the loop was still waiting when the script ran out, so the click did not
        // end it.
        EXPECT_TRUE(runUntilKeysEnd([&] { runCommandLoop(*table); })) << col;
        EXPECT_FALSE(helpShown()) << col;
    }
}

// Questions and prompts take keys only: a click while one is open is dropped.
TEST_F(MouseCommandTest, AnOpenQuestionIgnoresClicks)
{
    show({{U"a", U""}, {U"b", U""}});
    const int exitLabel = labelColumn(U"ESC=Exit");
    // Typing makes the table unsaved, so the first click on the label opens the save question. The
    // next two clicks must be dropped: the one on row 2 would otherwise select entry 1. "n" then
    // answers the question and the loop returns.
    play({keys("new"), click(0, exitLabel), click(2, 3), click(0, exitLabel), keys("n")});
    EXPECT_EQ(runCommandLoop(*table), 0);
    EXPECT_EQ(table->currentIndex, 0);
    EXPECT_TRUE(readToTheEnd());
}

}  // namespace
