/*
 * Drives the command loop with scripted keys on a hand-built table and checks the selection, the
 * screen grid, the saved file and the working directory afterwards. show fills the table,
 * console.keys queues the keys, and runCommandLoop reads them until a command ends it, with 0 to
 * leave the program and 1 when a directory has to be listed. runUntilKeysEnd serves the tests that
 * look at the screen while the loop still waits for a key. Settings and lastDirName are global, so
 * the cases set them before showing their table.
 */
#include <filesystem>
#include <unistd.h>
#include "commands/command_loop.hpp"
#include "commands/navigation.hpp"
#include "screen/help_window.hpp"
#include "screen/message_row.hpp"
#include "text/utf8_codec.hpp"
#include "unit/editing/edit_fixture.hpp"

namespace {

using CommandLoopTest = EditFixture;

// Padded to 79 cells so that the answers end at the right; the tests add one blank for the last
// cell of the row.
const std::string kExitQuestion =
    "WARNING: Descriptionfile not saved. Save before exit ?          (Yes/No/Cancel)";

// The list shows 23 rows, topIndex to topIndex + 22: Ctrl-End with top 5 goes to 5 + 22 = 27, but
// in a list of 10 it stops at 9.
TEST_F(CommandLoopTest, NavigationAtTheListsEnds)
{
    // empty holds the rows where the Ctrl and Alt arrows stop: from 5 with {0, 2}, Alt-Up takes
    // the nearer 2. The current row is no find, so {5} leaves Alt-Down at 5.
    struct Case { int count, start, top; const char* keys; int expected; std::vector<int> empty = {}; };
    const std::vector<Case> cases = {
        {30, 20, 0, "<PgDn>", 29}, {30, 5, 0, "<PgUp>", 0}, {30, 0, 0, "<PgDn>", 22},
        {10, 3, 0, "<C-End>", 9}, {30, 3, 0, "<C-End>", 22}, {30, 25, 5, "<C-End>", 27},
        {30, 10, 5, "<C-Home>", 5}, {30, 15, 0, "<C-PgDn>", 29}, {30, 15, 0, "<C-PgUp>", 0},
        {30, 0, 0, "<Up>", 0}, {30, 0, 0, "<PgUp>", 0}, {30, 0, 0, "<C-PgUp>", 0},
        {30, 29, 7, "<Down>", 29}, {30, 29, 7, "<PgDn>", 29}, {30, 29, 7, "<C-PgDn>", 29},
        {30, 1, 0, "<Down><Down><Up>", 2},
        {10, 5, 0, "<C-Up>", 5}, {10, 5, 0, "<C-Up>", 0, {0}}, {10, 5, 0, "<A-Up>", 2, {0, 2}},
        {10, 5, 0, "<C-Down>", 8, {8, 9}}, {10, 5, 0, "<A-Down>", 5, {5}}, {10, 9, 0, "<C-Down>", 9, {9}},
        {10, 3, 0, "<Enter>", 4}, {10, 9, 0, "<Enter>", 9},
    };
    for (const Case& c : cases) {
        showNumbered(c.count, c.start, c.top, c.empty);
        // Moving changes no description, so Esc ends the loop here without a question.
        console.keys(std::string(c.keys) + "<Esc>");
        EXPECT_EQ(runCommandLoop(*table), 0) << c.keys;
        EXPECT_EQ(table->currentIndex, c.expected) << c.keys << " from " << c.start << " of " << c.count;
        // The right index alone would not show a list that failed to scroll; the selection must
        // also lie in the visible window.
        EXPECT_TRUE(table->currentIndex >= table->topIndex && table->currentIndex <= table->topIndex + 22)
            << c.keys;
    }
}

TEST_F(CommandLoopTest, EditColumnInPos1AndEditorMode)
{
    // Descriptions start at screen column 23. End puts the cursor after six letters, at 23 + 6 =
    // 29; Down keeps that place with editorMode 1 and returns to 23 with 0.
    struct Case { int editorMode; const char* keys; int row; int column; };
    const std::vector<Case> cases = {
        {0, "<End><Down>", 2, 23},
        {1, "<End><Down>", 2, 29},
        {1, "<End><Enter>", 2, 23},   // Enter on a file starts the next row at 0 in either mode
    };
    for (const Case& c : cases) {
        programSettings.editorMode = c.editorMode;
        // The descriptions are equally long, so a shorter row cannot pull the cursor left and hide
        // the difference between the modes.
        show({{U"a", U"abcdef"}, {U"b", U"abcdef"}, {U"c", U"abcdef"}});
        console.keys(c.keys);
        runUntilKeysEnd([&] { runCommandLoop(*table); });
        EXPECT_EQ(screenGrid.cursorRow, c.row) << c.keys << " editor mode " << c.editorMode;
        EXPECT_EQ(screenGrid.cursorCol, c.column) << c.keys << " editor mode " << c.editorMode;
    }
}

class GuardTest : public EditFixture {
protected:
    void SetUp() override
    {
        EditFixture::SetUp();
        writeFile("a.txt", "x");
    }
    void showFile() { show({{U"a.txt", U""}}); }
};

TEST_F(GuardTest, AnswersAndAutosave)
{
    // The d types a description and Esc then asks; fileAfter is the whole DESCRIPT.ION, or "" for
    // no file. The cancelled case gives "ed", not "de", because the cursor is back at the row's
    // start when e is typed.
    struct Case { const char* keys; int autoSave; std::string fileAfter; };
    const std::vector<Case> cases = {
        {"<Esc>", 0, ""},                          // nothing to save: no question
        {"d<Esc>n", 0, ""},
        {"d<Esc>N", 0, ""},
        {"d<Esc>y", 0, "a.txt d\r\n"},
        {"d<Esc><Enter>x<Tab><A-x>n", 0, ""},          // Enter and other keys do nothing
        {"d<Esc><Esc>e<Esc>y", 0, "a.txt ed\r\n"},      // Esc cancels: back on the row
        {"d<Esc>C<A-x>Y", 0, "a.txt d\r\n"},
        {"d<Esc>", 1, "a.txt d\r\n"},              // autosave: no question
        {"<F2><Esc>", 0, ""},                      // F2 without a change writes nothing
        {"d<F2><Esc>", 0, "a.txt d\r\n"},
    };
    for (const Case& c : cases) {
        // An earlier case may have saved, and its file would pass for this one's result.
        std::filesystem::remove(tempDir + "/DESCRIPT.ION");
        programSettings.autoSave = c.autoSave;
        showFile();
        console.keys(c.keys);
        EXPECT_EQ(runCommandLoop(*table), 0) << c.keys;
        EXPECT_EQ(exists("DESCRIPT.ION") ? readFile("DESCRIPT.ION") : "", c.fileAfter) << c.keys;
        // Keys left over would mean that the loop ended early, for example without asking its
        // question.
        EXPECT_TRUE(console.script.empty()) << c.keys;
    }
}

TEST_F(GuardTest, QuestionAndCancel)
{
    showFile();
    console.keys("d<Esc>");
    // The keys run out while the question is open, so the bottom row can be read before an answer
    // replaces it.
    runUntilKeysEnd([&] { runCommandLoop(*table); });
    EXPECT_EQ(rowText(24), kExitQuestion + " ");
    EXPECT_EQ(attrAt(24, 0), programSettings.colors.warning);
    console.keys("c");
    runUntilKeysEnd([&] { runCommandLoop(*table); });
    EXPECT_EQ(utf8(gridCells(24, 0, 80)), utf8(formatStatusLine(*table, table->entries[0])));
    EXPECT_EQ(attrAt(24, 0), programSettings.colors.bottomRow);
}

// Esc at each of the four questions is Cancel: the question goes, the row and its edit stay.
TEST_F(GuardTest, EscCancelsEachUnsavedChangesQuestion)
{
    // A real directory, so that only the Cancel keeps the loop from entering it.
    makeDir("sub");
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"<Up><Enter>", "WARNING: Descriptionfile not saved. Save before changing dir.?  (Yes/No/Cancel)"},
        {"<A-d>", "WARNING: Descriptionfile not saved. Save before changing drive? (Yes/No/Cancel)"},
        {"<A-r>", "WARNING: Descriptionfile not saved. Save before rereading dir.? (Yes/No/Cancel)"},
        {"<Esc>", kExitQuestion},
    };
    for (const auto& [keys, question] : cases) {
        SCOPED_TRACE(keys);
        show({{U"sub", U"", true}, {U"a.txt", U""}}, 1);
        console.keys(std::string("d") + keys);
        ASSERT_TRUE(runUntilKeysEnd([&] { runCommandLoop(*table); }));
        EXPECT_EQ(rowText(24), question + " ");
        // The same keys run again on a fresh table, this time with Esc as the answer.
        show({{U"sub", U"", true}, {U"a.txt", U""}}, 1);
        console.keys(std::string("d") + keys + "<Esc>");
        ASSERT_TRUE(runUntilKeysEnd([&] { runCommandLoop(*table); }));
        // The first case has moved up to row 0, so the status line belongs to currentIndex and not
        // always to row 1.
        EXPECT_EQ(utf8(gridCells(24, 0, 80)), utf8(formatStatusLine(*table, table->entries[table->currentIndex])));
        EXPECT_EQ(table->modified, 1);
        EXPECT_EQ(utf8(entryDescription(*table, table->entries[1])), "d");
        EXPECT_EQ(std::filesystem::current_path().string(), tempDir);
    }
}

// A DESCRIPT.ION that is a directory cannot be replaced: every save fails.
TEST_F(GuardTest, FailedSaveKeepsTheUserInTheDirectory)
{
    makeDir("DESCRIPT.ION");
    struct Case { const char* keys; int autoSave; };
    // The blank closes the error message. In the first case the loop then goes on, so Esc has to
    // ask again before n leaves; with autosave the question comes straight after the error and n
    // is enough.
    const std::vector<Case> cases = {
        {"d<Esc>y <Esc>n", 0},   // Y fails: its error takes a key, the loop goes on
        {"d<Esc> n", 1},         // the automatic save fails: the question follows
        {"d<F2> <Esc>n", 0},
    };
    for (const Case& c : cases) {
        programSettings.autoSave = c.autoSave;
        showFile();
        console.keys(c.keys);
        EXPECT_EQ(runCommandLoop(*table), 0) << c.keys;
        EXPECT_TRUE(console.script.empty()) << c.keys;
        // Neither the failed save nor the n clears the mark of unsaved edits.
        EXPECT_EQ(table->modified, 1) << c.keys;
        EXPECT_TRUE(std::filesystem::is_directory(tempDir + "/DESCRIPT.ION")) << c.keys;
    }
}

class NavigationTest : public EditFixture {
protected:
    void SetUp() override
    {
        EditFixture::SetUp();
        makeDir("sub");
        makeDir("other");
    }
    // Moves the process and then refreshes the program's own idea of its path, which is kept apart
    // from the working directory. A failed ASSERT returns from this helper only, not from the
    // test.
    void enter(const std::string& relative)
    {
        ASSERT_EQ(chdir((tempDir + "/" + relative).c_str()), 0);
        refreshCurrentPath();
    }
    std::string cwd() const { return std::filesystem::current_path().string(); }
};

// Going down clears lastDirName; going up stores the name of the directory just left, here "sub",
// for the next list to select.
TEST_F(NavigationTest, EnterSubdirectoryAndParent)
{
    lastDirName = U"old";
    show({{U"..", U"", true}, {U"sub", U"", true}}, 1);
    console.keys("<Enter>");
    EXPECT_EQ(runCommandLoop(*table), 1);
    EXPECT_EQ(cwd(), tempDir + "/sub");
    EXPECT_EQ(lastDirName, U"");

    show({{U"..", U"", true}, {U"x", U""}});
    console.keys("<Enter>");
    EXPECT_EQ(runCommandLoop(*table), 1);
    EXPECT_EQ(cwd(), tempDir);
    EXPECT_EQ(lastDirName, U"sub");
}

// The name is stored before the unsaved-changes question, and the cancel does not take it back.
// The n answers the second question, the one after Esc.
TEST_F(NavigationTest, CancelledEnterKeepsTheNewLastDirName)
{
    enter("sub");
    show({{U"..", U"", true}, {U"x", U""}});
    console.keys("d<Enter>c<Esc>n");
    EXPECT_EQ(runCommandLoop(*table), 0);
    EXPECT_EQ(cwd(), tempDir + "/sub");
    EXPECT_EQ(lastDirName, U"sub");
    EXPECT_EQ(table->modified, 1);
}

// The lookup runs before the first key is read, so Esc alone is enough to see it. Without
// keepLastDir or a match the selection stays on row 0.
TEST_F(NavigationTest, SelectLastDirFindsTheNameInAnyCase)
{
    struct Case { int keepLastDir; Text remembered; int expected; };
    const std::vector<Case> cases = {
        {1, U"SUB", 2}, {1, U"sub", 2}, {0, U"sub", 0}, {1, U"", 0}, {1, U"missing", 0}, {1, U"..", 0},
    };
    for (const Case& c : cases) {
        programSettings.keepLastDir = c.keepLastDir;
        lastDirName = c.remembered;
        show({{U"..", U"", true}, {U"other", U"", true}, {U"sub", U"", true}});
        console.keys("<Esc>");
        runCommandLoop(*table);
        EXPECT_EQ(table->currentIndex, c.expected) << utf8(c.remembered);
        // The lookup leaves the remembered name as it was, neither cleared nor changed to the case
        // in the list.
        EXPECT_EQ(lastDirName, c.remembered);
    }
}

TEST_F(NavigationTest, SelectLastDirReachesEveryEntry)
{
    programSettings.keepLastDir = 1;
    // Row 1450 lies far below the first 23 rows, so the lookup must go deep into the list and the
    // list must scroll to show it.
    lastDirName = U"D1450";
    std::vector<Row> rows;
    for (int i = 0; i < 1500; ++i) rows.push_back({U"d" + numberText(i), U"", true});
    show(rows);
    console.keys("<Esc>");
    runCommandLoop(*table);
    EXPECT_EQ(table->currentIndex, 1450);
    EXPECT_EQ(utf8(gridCells(selectedRow(), 0, 6)), "d1450 ");
}

TEST_F(NavigationTest, RereadStaysInTheDirectory)
{
    enter("sub");
    const Text before = currentDirectory;
    show({{U"..", U"", true}});
    console.keys("<A-r>");
    // The result is 1 although the directory stays the same, because it has to be listed again.
    EXPECT_EQ(runCommandLoop(*table), 1);
    EXPECT_EQ(currentDirectory, before);
    EXPECT_EQ(cwd(), tempDir + "/sub");
}

// Checked before the unsaved-changes question: the error waits for a key, then the same
// table goes on with its edits, and nothing moved.
TEST_F(NavigationTest, EnterIsRefusedWhereNothingCanBeListed)
{
    // Both exist, a nested x and a single directory with a backslash in its name. Taking the
    // backslash for a separator would enter the nested one, which the check of cwd rules out.
    makeDir("sub/x");
    makeDir("sub\\x");
    struct Case { const char* what; Text name; const char* keys; std::string message; };
    const std::vector<Case> cases = {
        {"a backslash in the name", U"sub\\x", "<Enter>", "No Files found. (Errorcode:3)"},
        {"gone since the scan", U"vanished", "<Enter>", "No Files found. (Errorcode:3)"},
    };
    for (const Case& c : cases) {
        lastDirName = U"old";
        show({{U"..", U"", true}, {c.name, U"", true}, {U"f", U"edited"}}, 1);
        // Marked as changed by hand: if the unsaved-changes question came first, it would stand on
        // the bottom row in place of the error.
        table->modified = 1;
        console.keys(c.keys);
        EXPECT_TRUE(runUntilKeysEnd([&] { runCommandLoop(*table); })) << c.what;
        EXPECT_EQ(rowText(24), c.message + std::string(80 - c.message.size(), ' ')) << c.what;
        EXPECT_EQ(attrAt(24, 0), programSettings.colors.warning) << c.what;
        console.keys("x<Down><Esc>n");   // the key for the message, then the same list
        EXPECT_EQ(runCommandLoop(*table), 0) << c.what;
        EXPECT_EQ(table->currentIndex, 2) << c.what;
        EXPECT_EQ(cwd(), tempDir) << c.what;
        EXPECT_EQ(lastDirName, U"old") << c.what;
    }
}

// Only a move asked for leaves a removed directory, and then for the nearest one left.
TEST_F(NavigationTest, RereadAndParentInARemovedDirectoryGoToTheNearestAncestor)
{
    // Enter on ".." would lead to gone, but that is removed too, so both keys have to climb on to
    // tempDir.
    for (const char* keys : {"<A-r>", "<Enter>"}) {
        makeDir("gone/deeper");
        enter("gone/deeper");
        // The inner one goes first, since rmdir takes only empty directories; the process still
        // stands in it afterwards.
        ASSERT_EQ(rmdir((tempDir + "/gone/deeper").c_str()), 0);
        ASSERT_EQ(rmdir((tempDir + "/gone").c_str()), 0);
        show({{U"..", U"", true}});
        console.keys(keys);
        EXPECT_EQ(runCommandLoop(*table), 1) << keys;
        EXPECT_EQ(cwd(), tempDir) << keys;
        EXPECT_EQ(entryHostPath(U"x"), tempDir + "/x") << keys;
    }
}

TEST_F(NavigationTest, DrivePrompt)
{
    // After a wrong answer the next key closes the error and the prompt does not return, so one
    // Esc ends the loop; a cancelled prompt needs a second Esc. Right counts as a wrong answer,
    // and the q after it only closes the error.
    struct Case { const char* keys; int result; bool atRoot; };
    const std::vector<Case> cases = {
        {"<A-d>c", 1, true}, {"<A-d>C", 1, true}, {"<A-d><Esc><Esc>", 0, false},
        {"<A-d>x <Esc>", 0, false}, {"<A-d>1<Down><Esc>", 0, false}, {"<A-d><Right>q<Esc>", 0, false},
    };
    for (const Case& c : cases) {
        // A case that changes drive leaves the process at the root, so the start is set anew.
        enter("sub");
        show({{U"..", U"", true}});
        console.keys(c.keys);
        EXPECT_EQ(runCommandLoop(*table), c.result) << c.keys;
        EXPECT_EQ(currentDirectory == U"\\", c.atRoot) << c.keys;
        EXPECT_TRUE(console.script.empty()) << c.keys;
    }
}

TEST_F(NavigationTest, DrivePromptTexts)
{
    show({{U"..", U"", true}});
    console.keys("<A-d>");
    runUntilKeysEnd([&] { runCommandLoop(*table); });
    EXPECT_EQ(utf8(gridCells(24, 0, 79)), utf8(pad79(U"Please enter Driveletter to change to (ESC=Cancel)")));
    EXPECT_EQ(attrAt(24, 0), 12);
    // The prompt has 50 characters and the cursor stands one blank after it; the error further
    // down has 44 and puts it at 45.
    EXPECT_EQ(screenGrid.cursorCol, 51);
    console.keys("x");
    // Called without the loop, so the x is the prompt's first answer.
    runUntilKeysEnd([&] { promptDrive(*table); });
    EXPECT_EQ(utf8(gridCells(24, 0, 79)), utf8(pad79(U"ERROR : Invalid Drive Letter ! - hit any key")));
    EXPECT_EQ(attrAt(24, 0), programSettings.colors.warning);
    EXPECT_EQ(screenGrid.cursorCol, 45);
}

TEST_F(NavigationTest, ChangeDriveAnsweredNoThenEscKeepsTheChanges)
{
    show({{U"..", U"", true}, {U"x", U""}}, 1);
    // The n goes on to the drive prompt without saving, the first Esc cancels that prompt, the
    // second asks the exit question and c cancels it. The move never took place, so the n must not
    // have dropped the edit.
    console.keys("d<A-d>n<Esc><Esc>c");
    runUntilKeysEnd([&] { runCommandLoop(*table); });
    EXPECT_EQ(table->modified, 1);
    EXPECT_EQ(utf8(entryDescription(*table, table->entries[1])), "d");
    EXPECT_EQ(cwd(), tempDir);
}

using ResizeTest = EditFixture;

TEST_F(ResizeTest, WhileEditingTheFieldAndStatusLineFollow)
{
    show({{U"a", U""}, {U"b", U""}});
    console.keys("ab<Resize 80x30>");   // the typed text is not written back yet
    runUntilKeysEnd([&] { runCommandLoop(*table); });
    EXPECT_EQ(screenRows, 30);
    // The redraw has to take the text from the edit field, and the cursor stays behind it at 23 +
    // 2.
    EXPECT_EQ(gridCells(1, 23, 3), U"ab ");
    EXPECT_EQ(screenGrid.cursorRow, 1);
    EXPECT_EQ(screenGrid.cursorCol, 25);
    EXPECT_EQ(utf8(gridCells(29, 0, 80)), utf8(formatStatusLine(*table, table->entries[0])));
    EXPECT_EQ(attrAt(28, 0), programSettings.colors.fileRow);
}

TEST_F(ResizeTest, ShrinkingKeepsTheSelectionOnScreen)
{
    showNumbered(50, 0, 0);
    // 40 rows leave 38 for the list, so Ctrl-End selects 37. Back at 25 rows only 23 are left, and
    // the list has to scroll to keep 37 visible.
    console.keys("<Resize 80x40><C-End>x<Resize 80x25>");
    runUntilKeysEnd([&] { runCommandLoop(*table); });
    EXPECT_EQ(screenRows, 25);
    EXPECT_EQ(table->currentIndex, 37);
    EXPECT_EQ(screenGrid.cursorRow, selectedRow());
    EXPECT_LE(screenGrid.cursorRow, 23);
    EXPECT_EQ(gridCells(selectedRow(), 23, 6), U"xtext ");   // Pos1 mode: the row starts at 0
    EXPECT_EQ(utf8(gridCells(24, 0, 80)), utf8(formatStatusLine(*table, table->entries[37])));
}

TEST_F(ResizeTest, AnOpenQuestionStaysOnTheBottomRow)
{
    show({{U"a", U""}});
    console.keys("d<Esc><Resize 80x30>");
    runUntilKeysEnd([&] { runCommandLoop(*table); });
    EXPECT_EQ(rowText(29), kExitQuestion + " ");
    EXPECT_EQ(screenGrid.cursorRow, 29);
    // The old bottom row is a list row now and must have lost the question's colour.
    EXPECT_EQ(attrAt(24, 0), programSettings.colors.fileRow);
}

// A terminal smaller than 80x25 leaves the grid at 25 rows; no key typed around it is lost.
TEST_F(ResizeTest, APromptSurvivesATinyTerminalAndBack)
{
    show({{U"a", U""}});
    console.keys("<A-s>ab<Resize 40x10><Resize 80x30>c");
    runUntilKeysEnd([&] { runCommandLoop(*table); });
    EXPECT_EQ(utf8(gridCells(29, 0, 37)), "Specify Searchtext (ESC=Cancel) : abc");
    EXPECT_EQ(screenGrid.cursorRow, 29);
    // The prompt takes 34 cells and the three letters end at 37, so those typed before and after
    // the resizes are there.
    EXPECT_EQ(screenGrid.cursorCol, 37);
    EXPECT_EQ(utf8(gridCells(0, 0, 80)), utf8(formatTopBar(*table, -1)));
}

TEST_F(ResizeTest, TheHelpWindowStaysUntilItsKey)
{
    show({{U"a", U""}});
    console.keys("<F1><Resize 80x30>");
    runUntilKeysEnd([&] { runCommandLoop(*table); });
    // One line of the help text serves as its mark; searching the rows for it spares the test from
    // knowing where the window stands.
    const std::string helpLine = utf8(helpWindowLines()[1]);
    bool shown = false;
    for (const std::string& row : screenText()) shown = shown || row.find(helpLine) != std::string::npos;
    EXPECT_TRUE(shown);

    // The first part left 30 rows, so grid and console are both set back. The console's size is
    // columns then rows, the arguments of resizeScreenGrid are rows then columns.
    screenGrid = ScreenGrid{};
    console.size = {80, 25};
    resizeScreenGrid(25, 80);
    show({{U"a", U""}});
    console.keys("<F1><Resize 80x30> <Esc>");
    EXPECT_EQ(runCommandLoop(*table), 0);
    EXPECT_EQ(screenRows, 30);
    EXPECT_EQ(utf8(gridCells(29, 0, 80)), utf8(formatStatusLine(*table, table->entries[0])));
    for (const std::string& row : screenText()) EXPECT_EQ(row.find(helpLine), std::string::npos);
}

}  // namespace

namespace {

// Keys that all wait at once, a paste or a held key, cost one present at the end; each of
// them took effect.
TEST_F(CommandLoopTest, BurstsOfKeysArePresentedOnceAtTheEnd)
{
    programSettings.maxDescLength = 511;
    console.typeAhead = true;
    // Half of the Downs come before the letters and half after: 12 Downs put the 30 letters on row
    // 6 and end on row 12. 200 Downs stop at the last row, 29, and the mebibyte is cut at
    // maxDescLength.
    struct Case { const char* what; int pasted; int downs; int index; size_t described; };
    for (const Case& c : {Case{"a paste of a mebibyte", 1 << 20, 2, 2, 511}, Case{"200 Downs", 0, 200, 29, 0},
                          Case{"typing between Downs", 30, 12, 12, 30}}) {
        std::vector<Row> rows;
        for (int i = 0; i < 30; ++i) rows.push_back({U"f" + numberText(i), U""});
        show(rows);
        console.presents = 0;
        for (int i = 0; i < c.downs / 2; ++i) console.keys("<Down>");
        for (int i = 0; i < c.pasted; ++i) console.key({-1, 'a' + i % 26});
        for (int i = c.downs / 2; i < c.downs; ++i) console.keys("<Down>");
        EXPECT_TRUE(runUntilKeysEnd([&] { runCommandLoop(*table); })) << c.what;
        EXPECT_EQ(console.presents, 1) << c.what;
        EXPECT_EQ(table->currentIndex, c.index) << c.what;
        const Text described = entryDescription(*table, table->entries[std::min(c.downs / 2, 29)]);
        ASSERT_EQ(described.size(), c.described) << c.what;
        // The alphabet repeats, so a lost or swapped key shows; of a paste that is too long the
        // first letters are kept.
        for (size_t i = 0; i < described.size(); ++i) ASSERT_EQ(described[i], U'a' + i % 26) << c.what << " at " << i;
    }
}

// F8 and Y typed together: the question shows, the Y does not answer it, the file stays.
TEST_F(CommandLoopTest, AnAnswerTypedWithItsCommandIsDropped)
{
    writeFile("f1", "x");
    show({{U"f0", U""}, {U"f1", U""}}, 1);
    console.typeAhead = true;
    console.keys("<F8>y<Pause>");
    EXPECT_TRUE(runUntilKeysEnd([&] { runCommandLoop(*table); }));
    EXPECT_TRUE(exists("f1"));
    EXPECT_EQ(entryCount(*table), 2);
    // The question still stands, so the loop is waiting for an answer typed after it appeared.
    EXPECT_EQ(rowText(24), "WARNING: Do you really want to delete the current file ?               (Yes/No) ");
    EXPECT_EQ(console.presents, 1);
}

}  // namespace
