// F1's box: its lines, colours and the path line.
#include "editing/key_bindings.hpp"
#include "screen/help_window.hpp"
#include "screen/path_in_columns.hpp"
#include "screen_test_support.hpp"
#include "state/current_path.hpp"
#include "text/char_width.hpp"

namespace {

// Every test here runs with drive 3 as the current one, which the path line shows as "C:". The
// drive and directory are globals shared with other tests, so the fixture saves them before
// changing them and puts them back afterwards.
class HelpWindowTest : public ScreenTest {
protected:
    uint32_t savedDrive = 0;
    Text savedDirectory;
    void SetUp() override
    {
        ScreenTest::SetUp();
        savedDrive = currentDrive;
        savedDirectory = currentDirectory;
        currentDrive = 3;
    }
    void TearDown() override
    {
        currentDrive = savedDrive;
        currentDirectory = savedDirectory;
        ScreenTest::TearDown();
    }
};

const Text kWide = U"\u6F22";            // one double-width character
const Text kMarked = U"\u6F22\u0301";   // the same with a combining mark

// Works for pieces of several characters too, such as a base with its combining mark. The count is
// therefore of pieces, not of characters or columns, and zero times gives an empty text.
Text repeated(const Text& piece, int times)
{
    Text out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Whole while the path fits 70 columns, else 31 columns, "[...]" and 32 columns, cut in
// columns: a wide character on a cut leaves a blank, a mark never starts the tail.
TEST(PathInColumns, CutsCountColumnsNotCharacters)
{
    struct Case {
        const char* what;
        Text directory;
        Text shown;   // after "C:"
    };
    // The limit of 70 includes "C:", so a directory may take 68 columns. 34 wide characters after
    // the backslash take 69, 71 with the drive, and are cut: 2 + 31 + 5 + 32 = 70. In the
    // first-cut case "\a" and 14 wide characters fill 30 columns, and a 15th would need columns 31
    // and 32, so a blank takes its place. In the last case 31 narrow letters leave one column of
    // the tail, too little for the wide base, so its mark goes with it.
    const std::vector<Case> cases = {
        {"68 narrow characters", U"\\" + Text(67, U'p'), U"\\" + Text(67, U'p')},
        {"69 narrow characters", U"\\" + Text(68, U'p'), U"\\" + Text(30, U'p') + U"[...]" + Text(32, U'p')},
        {"34 wide: 69 columns", U"\\" + repeated(kWide, 34),
         U"\\" + repeated(kWide, 15) + U"[...]" + repeated(kWide, 16)},
        {"30 wide: 61 columns fit", U"\\" + repeated(kWide, 30), U"\\" + repeated(kWide, 30)},
        {"41 characters, 81 columns", U"\\" + repeated(kWide, 40),
         U"\\" + repeated(kWide, 15) + U"[...]" + repeated(kWide, 16)},
        {"a wide character on the first cut", U"\\a" + repeated(kWide, 40),
         U"\\a" + repeated(kWide, 14) + U" [...]" + repeated(kWide, 16)},
        {"a wide character on the last cut", U"\\" + repeated(kWide, 40) + U"z",
         U"\\" + repeated(kWide, 15) + U"[...] " + repeated(kWide, 15) + U"z"},
        {"81 characters with marks, 41 columns", U"\\" + repeated(U"e\u0301", 40),
         U"\\" + repeated(U"e\u0301", 40)},
        {"marks stay with their base at both cuts", U"\\" + repeated(kMarked, 40),
         U"\\" + repeated(kMarked, 15) + U"[...]" + repeated(kMarked, 16)},
        {"a mark after a base that missed the tail", U"\\" + Text(40, U'x') + kMarked + Text(31, U'y'),
         U"\\" + Text(30, U'x') + U"[...] " + Text(31, U'y')},
    };
    for (const Case& c : cases) {
        const Text shown = pathInColumns(U"C:", c.directory);
        EXPECT_EQ(utf8(shown), utf8(U"C:" + c.shown)) << c.what;
        EXPECT_LE(textColumns(shown), 70) << c.what;
        // The blanks that stand in for halved wide characters keep a cut path at exactly 70
        // columns. Without them the frame to its right would shift.
        if (shown.find(U"[...]") != Text::npos) {
            EXPECT_EQ(textColumns(shown), 70) << c.what;
        }
    }
}

TEST_F(HelpWindowTest, LinesAreSeventyTwoColumnsWithTheirFrames)
{
    const std::vector<Text> lines = helpWindowLines();
    ASSERT_EQ(lines.size(), 21u);
    for (const Text& line : lines) EXPECT_EQ(textColumns(line), 72) << utf8(line);
    EXPECT_EQ(lines[1].substr(31, 13), U"Talvo/2 V1.35");
    EXPECT_EQ(lines[2].substr(13, 46), U"A comfortable Editor for 4OS2 Descriptionfiles");
    EXPECT_EQ(lines[3], U"║" + Text(25, U' ') + U"TALVO2 project, 2026" + Text(25, U' ') + U"║");
    EXPECT_EQ(lines[4][36], U'┬');
    EXPECT_EQ(lines[5], U"║ ENTER changes to Sub/Top-Directory│ ALT-C Copy row to clipboard      ║");
    EXPECT_EQ(lines[11].substr(0, 17), U"║ ↑ / ↓ select ro");
    EXPECT_EQ(lines[13].substr(1, 30), U" ← / → Ctrl←/Ctrl→ move cursor");
    EXPECT_EQ(lines[15].substr(37), U" ALT-K toggle \"Keep last Dir.\"    ║");
    EXPECT_EQ(lines[16].substr(37), U" ALT-I save curr.Setup to INI-file║");
    EXPECT_EQ(lines[17][36], U'┴');
    EXPECT_EQ(lines[18].substr(1, 21), U"Current Working Path:");
    EXPECT_EQ(lines[20].front(), U'╚');
}

TEST_F(HelpWindowTest, BoxPathAndColoursOnScreenAndAnExtendedKeyReadWhole)
{
    currentDirectory = U"\\" + Text(67, U'p');   // 70 characters with "C:"
    console.keys("<Up>x");
    showHelpWindow();
    const uint8_t help = programSettings.colors.helpWindow, dir = programSettings.colors.currentDir;
    EXPECT_EQ(gridCells(2, 4, 1), U"╔");
    EXPECT_EQ(gridCells(3, 35, 13), U"Talvo/2 V1.35");
    EXPECT_EQ(gridCells(22, 75, 1), U"╝");
    EXPECT_EQ(attrAt(2, 4), help);
    EXPECT_EQ(attrAt(12, 40), help);
    EXPECT_EQ(gridCells(21, 5, 70), U"C:" + currentDirectory);
    EXPECT_EQ(attrAt(21, 5), dir);
    EXPECT_EQ(attrAt(21, 74), dir);
    EXPECT_EQ(attrAt(21, 75), help);
    EXPECT_EQ(gridCells(21, 75, 1), U"║");
    EXPECT_EQ(attrAt(21, 4), help);
    EXPECT_EQ(attrAt(23, 4), 7);   // below the box nothing changed
    EXPECT_EQ(screenGrid.cursorShape, CursorShape::Underline);
    // Up closes the box and is consumed entirely, so the x is still waiting. The box also stays on
    // the grid after the return, which is why the cells can be checked here.
    ASSERT_EQ(console.script.size(), 1u);
}

// On screen the shortened path of wide characters ends at the frame: "[...]" and the tail
// in view, the frame and its colours untouched.
TEST_F(HelpWindowTest, AWidePathKeepsItsCutMarkAndTailInsideTheFrame)
{
    currentDirectory = U"\\" + repeated(kWide, 40) + U"z";
    console.keys("x");
    showHelpWindow();
    // The second argument pair counts cells, not characters: "C:\" takes 3 cells and 15 wide
    // characters take 30, so 33 cells read back as 18 characters. The cut mark follows in columns
    // 38 to 42 and the tail in 43 to 74, its first cell blank because a 16th wide character would
    // not fit beside the z.
    EXPECT_EQ(utf8(gridCells(21, 5, 33)), utf8(U"C:\\" + repeated(kWide, 15)));
    EXPECT_EQ(gridCells(21, 38, 5), U"[...]");
    EXPECT_EQ(utf8(gridCells(21, 43, 32)), utf8(U" " + repeated(kWide, 15) + U"z"));
    EXPECT_EQ(gridCells(21, 75, 1), U"║");
    EXPECT_EQ(attrAt(21, 74), programSettings.colors.currentDir);
    EXPECT_EQ(attrAt(21, 75), programSettings.colors.helpWindow);
}

// Every key the first page leaves out is on the second, whole in its cell; the frame, the
// heading and the path lines are the first page's.
TEST(HelpPages, TheSecondPageHoldsEveryKeyTheFirstLeavesOut)
{
    const std::vector<Text> first = helpWindowLines();
    const std::vector<Text> second = furtherKeysLines(furtherKeysHelp());
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < second.size(); ++i) {
        EXPECT_EQ(textColumns(second[i]), 72) << utf8(second[i]);
        if (i < 5 || i > 16) {
            EXPECT_EQ(utf8(second[i]), utf8(first[i])) << "line " << i;
        }
    }
    Text cells;
    // Each cell is closed with a bar, so a text running from one cell into the next cannot be
    // found below as if it were whole.
    for (size_t i = 5; i <= 16; ++i) cells += second[i].substr(1, 35) + U"|" + second[i].substr(37, 34) + U"|";
    int further = 0;
    for (const KeyBinding& b : keyBindings()) {
        if (b.onFirstPage) continue;
        ++further;
        // Names are padded to five columns and longer ones keep their own width: "F5" gets three
        // blanks before the separating one, "Ctrl-Z" gets none. The search adds one more blank
        // after the text, so a description that fills its cell to the last column, or is cut
        // there, fails.
        const Text shown = U" " + fitColumns(Text(b.name), std::max(5, textColumns(Text(b.name)))) + U" " + Text(b.does);
        EXPECT_NE(cells.find(shown + U" "), Text::npos) << utf8(shown) << " is not whole on the page:\n" << utf8(cells);
    }
    // The lower bound keeps the loop from passing with no keys to check, and the size comparison
    // shows that the help holds no entries beyond these bindings.
    EXPECT_GE(further, 7) << "Ctrl-Z, Ctrl-Y, Alt-T, F5, F6, Alt-Z and Alt-G at least";
    EXPECT_EQ(furtherKeysHelp().size(), static_cast<size_t>(further));
}

// PgDn turns to the page of further keys and PgUp back, the keypad's too, the status line
// saying which key turns; any other key closes the box, PgUp on the first page too. Without
// further keys there is no second page and PgDn closes the box as any key does.
TEST_F(HelpWindowTest, PgDnTurnsToTheFurtherKeysAndPgUpBack)
{
    const std::vector<Text> further = {U" Ctrl-Z undo", U" Alt-T choose", U" F5    copy"};
    // open means the box still waits for a key when the script ends; second means the further keys
    // were the last page drawn. A closed box leaves its page on the screen, so "<PgDn>x" is closed
    // and still shows the second page.
    struct Case { const char* keys; bool open; bool second; };
    const std::vector<Case> cases = {
        {"", true, false}, {"<PgDn>", true, true}, {"<PgDn><PgDn>", true, true},
        {"<PgDn><PgUp>", true, false}, {"<PgDn><PgUp><PgDn>", true, true},
        {"<PgDn>x", false, true}, {"<PgUp>", false, false}, {"<Down>", false, false},
    };
    for (const Case& c : cases) {
        console.keys(c.keys);
        bool open = false;
        try {
            showHelpWindow(further);
        } catch (const ScriptExhausted&) {
            // The box asked for another key after the script's last one, so no key had closed it.
            // The key state is reset because the exception broke off a read.
            open = true;
            resetKeyState();
        }
        EXPECT_EQ(open, c.open) << c.keys;
        // Row 7 is the first row of keys. The further keys fill it from left to right, the first
        // in the left cell and the second in the right cell from column 41.
        EXPECT_EQ(utf8(gridCells(7, 5, 35)), c.second ? " Ctrl-Z undo" + std::string(23, ' ') : " ENTER changes to Sub/Top-Directory")
            << c.keys;
        EXPECT_EQ(utf8(gridCells(7, 41, 34)), utf8(c.second ? fitColumns(U" Alt-T choose", 34) : fitColumns(U" ALT-C Copy row to clipboard", 34)))
            << c.keys;
        // Both hints end in column 58: 43 blanks and 16 characters, or 44 blanks and 15.
        EXPECT_EQ(rowText(24), std::string(c.second ? 43 : 44, ' ') + (c.second ? "PgUp: first page" : "PgDn: more keys") +
                                   std::string(21, ' ')) << c.keys;
        EXPECT_EQ(attrAt(24, 42), programSettings.colors.bottomRow) << c.keys;
        EXPECT_EQ(attrAt(24, 59), 7) << c.keys << ": the status line's other fields stay";
        EXPECT_TRUE(console.script.empty()) << c.keys;
    }
    // A leading 0 is the other form in which PgDn can arrive, and it has to turn the page as well.
    // The exception shows that the box stayed open.
    console.key({0, scan::PgDn});   // the numeric keypad's
    EXPECT_THROW(showHelpWindow(further), ScriptExhausted);
    resetKeyState();
    EXPECT_EQ(utf8(gridCells(7, 5, 13)), " Ctrl-Z undo ");
    // The status line is blanked first, so that a hint left by the earlier calls is not taken for
    // a new one.
    VioWrtCharStrAtt(Text(80, U' '), 24, 0, 7);
    console.keys("<PgDn>x");
    showHelpWindow();
    EXPECT_EQ(console.script.size(), 1u) << "PgDn closed the box";
    EXPECT_EQ(rowText(24), std::string(80, ' ')) << "no hint without a second page";
}

}  // namespace
