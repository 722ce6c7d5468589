// Start-up (INI notice, arguments, screen size) and the farewell's closing box.
#include <cstdlib>
#include <filesystem>
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "control/startup.hpp"
#include "screen/screen_primitives.hpp"
#include "state/current_path.hpp"
#include "state/program_settings.hpp"
#include "support/console_fixture.hpp"
#include "text/char_width.hpp"

namespace {

// Keeps the screen as it stood when a key was awaited.
class WaitSnapshotConsole : public ScriptedConsole {
public:
    // Overwritten at each wait, so it shows the screen of the last one. The copy is needed because
    // farewell() clears the grid before it returns.
    ScreenGrid seen;
    InputEvent waitInput() override
    {
        seen = screenGrid;
        return ScriptedConsole::waitInput();
    }
};

// Records the sizes asked of the terminal.
class SizeRequestConsole : public ScriptedConsole {
public:
    // VioMode takes columns first, while requestTerminalSize() gets rows first, hence the swapped
    // order in the push.
    std::vector<VioMode> requests;
    void requestTerminalSize(int rows, int cols) override
    {
        requests.push_back({cols, rows});
        ScriptedConsole::requestTerminalSize(rows, cols);
    }
};

// Runs whole start-ups in the fixture's temporary directory. Start-up changes globals, among them
// the settings, the grid size and the current path, so SetUp() and TearDown() put these back
// around each test.
class StartUpTest : public ConsoleFixture {
protected:
    void SetUp() override
    {
        ConsoleFixture::SetUp();
        programSettings = ProgramSettings{};
        resizeScreenGrid(25, 80);
    }
    // A test may have grown the grid, so it is set back to 25 by 80. The current path is refreshed
    // last, so that it is read after the base class has done its own clean-up.
    void TearDown() override
    {
        resizeScreenGrid(25, 80);
        ConsoleFixture::TearDown();
        refreshCurrentPath();
    }
    // The pointers in argv point into the strings of the parameter. They are collected after the
    // program name is inserted, because the insert can move the strings.
    void start(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "talvo2");
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        startUp(static_cast<int>(argv.size()), argv.data());
    }
    // The test directory in the form currentDirectory uses: backslashes and no drive letter, so
    // "/tmp/x" becomes "\tmp\x".
    Text tempDirectory() const
    {
        Text path = text(tempDir);
        for (char32_t& c : path)
            if (c == U'/') c = U'\\';
        return path;
    }
};

TEST_F(StartUpTest, WithoutIniFileOrArgumentsStaysHereWithStartValues)
{
    // No INI file has been written, so the notice is on the first row and the settings checked
    // below are the start values.
    start({});
    EXPECT_EQ(rowText(0).substr(0, 18), "No INI file found.");
    EXPECT_EQ(currentDirectory, tempDirectory());
    EXPECT_EQ(programSettings.insertMode, 1);
    EXPECT_EQ(programSettings.viewerProgram, defaultViewer());
    EXPECT_EQ(screenGrid.cursorShape, CursorShape::Underline);
    EXPECT_EQ(screenRows, 25);
}

TEST_F(StartUpTest, DotArgumentsAreIgnoredAndADirectoryIsEntered)
{
    makeDir("sub");
    // Had ".." been followed, "sub" would be looked for in the parent. The message for "sub"
    // stands on row 1 and row 2 is blank, so the two dot arguments got no message of their own.
    start({".", "..", "sub"});
    EXPECT_EQ(rowText(1).substr(0, 28), "Trying to change to Dir sub:");
    EXPECT_EQ(currentDirectory, tempDirectory() + U"\\sub");
    EXPECT_EQ(rowText(2).substr(0, 10), std::string(10, ' '));
}

TEST_F(StartUpTest, SlashArgumentIsADirectoryWhenOneExistsElseASwitch)
{
    makeDir("abs");
    // The second argument starts with a slash like a switch but names an existing directory, so it
    // is entered. The other three show that a dash works like a slash and that the case of the
    // letter does not matter: "-o" turns insert mode off, and the cursor becomes a block.
    start({"/Q", tempDir + "/abs", "-A", "-o"});
    EXPECT_EQ(currentDirectory, tempDirectory() + U"\\abs");
    EXPECT_EQ(programSettings.quiet, 1);
    EXPECT_EQ(programSettings.autoSave, 1);
    EXPECT_EQ(programSettings.insertMode, 0);
    EXPECT_EQ(screenGrid.cursorShape, CursorShape::Block);
}

// An argument of "/" and a further "/" is a path even when nothing is there, so a missing
// mount point is never read as /M; the values of /F3 and /F4 are programs and stay switches.
// A start directory that cannot be made current is named once, with the one shown instead.
TEST_F(StartUpTest, StartDirectoryThatCannotBeEnteredIsNamed)
{
    makeDir("sub");
    writeFile("plain.txt", "x");
    const std::string missingMount = "/media-talvo2-missing/usb";
    struct Case {
        std::vector<std::string> arguments;
        std::string notice;   // "...": the directory shown follows
        Text directory;       // below the test directory
    };
    // The missing mount begins with "/m", which would pass for the switch /M. For "sub" and then
    // "gone" the first is entered and the second fails, so the notice names "gone" and the
    // directory shown is sub. In the opposite order the failure is forgotten, because a later
    // argument succeeded. A plain file exists but cannot be entered, which gives the other
    // wording.
    const std::vector<Case> cases = {
        {{missingMount}, "Start directory " + missingMount + " does not exist, showing ", U""},
        {{tempDir + "/gone/deeper"}, "Start directory " + tempDir + "/gone/deeper does not exist, showing ", U""},
        {{"sub", "gone"}, "Start directory gone does not exist, showing ", U"\\sub"},
        {{tempDir + "/plain.txt"}, "Start directory " + tempDir + "/plain.txt cannot be entered, showing ", U""},
        {{"plain.txt"}, "Start directory plain.txt cannot be entered, showing ", U""},
        {{"gone", "sub"}, "", U"\\sub"},   // the last one counts
        {{tempDir + "/sub"}, "", U"\\sub"},
        {{"/F3/usr/bin/less", "/f4/usr/bin/vi -n"}, "", U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        programSettings = ProgramSettings{};
        start(c.arguments);
        // The notice ends in the path on display, so the path is read afresh before both are
        // compared.
        refreshCurrentPath();
        EXPECT_EQ(currentDirectory, tempDirectory() + c.directory);
        EXPECT_EQ(utf8(startDirectoryNotice()), c.notice.empty() ? "" : c.notice + utf8(displayPath));
        EXPECT_EQ(unknownSwitchNotice(), U"");
        // /M would have changed fileRow from 27 to 7, so an unchanged colour proves that the path
        // was not taken for that switch.
        EXPECT_EQ(programSettings.colors.fileRow, ProgramSettings{}.colors.fileRow) << "no /M";
        changeDirectory(currentDrive, text(tempDir));   // back for the next case
    }
    // These two come from the last case, whose settings are still in place after the loop. The
    // rest of the argument is kept whole, with its slashes and the blank before "-n".
    EXPECT_EQ(programSettings.viewerProgram, U"/usr/bin/less");
    EXPECT_EQ(programSettings.editorProgram, U"/usr/bin/vi -n");
    start({});
    EXPECT_EQ(startDirectoryNotice(), U"");   // each start-up tells only its own
}

TEST_F(StartUpTest, IniFileIsReadBeforeTheCommandLine)
{
    // Both sources set the description length, and the 60 of the command line replaces the 100
    // read earlier. The INI file's /Quiet has no rival and stays.
    writeFile("config/talvo2/talvo2.ini", "/L100\n/Quiet\n");
    start({"/L60"});
    EXPECT_EQ(programSettings.maxDescLength, 60);
    EXPECT_EQ(programSettings.quiet, 1);
}

TEST_F(StartUpTest, SmallScreenIsRaisedAndGivenBackAtTheEnd)
{
    SizeRequestConsole sizes;
    // Columns come first: 70 columns by 20 rows, which is below the 80 by 25 the program needs in
    // both directions.
    sizes.size = {70, 20};
    setConsoleBackend(&sizes);
    start({"/Q"});
    EXPECT_EQ(savedScreenRows, 20);
    EXPECT_EQ(savedScreenCols, 70);
    EXPECT_EQ(screenRows, 25);
    EXPECT_EQ(screenGrid.rows, 25);
    farewell();
    // Two requests are expected: the raise to 25 by 80 at start-up, and the return to the saved 20
    // by 70 in farewell(). /Q keeps farewell() from waiting for a key that the script does not
    // hold.
    ASSERT_EQ(sizes.requests.size(), 2u);
    EXPECT_EQ(sizes.requests[0].rows, 25);
    EXPECT_EQ(sizes.requests[0].cols, 80);
    EXPECT_EQ(sizes.requests[1].rows, 20);
    EXPECT_EQ(sizes.requests[1].cols, 70);
    // The backend is a local object, so the fixture's console has to be back in place before it
    // goes out of scope.
    setConsoleBackend(&console);
}

TEST_F(StartUpTest, LargerScreenIsUsedAsItIsAndNeverResized)
{
    SizeRequestConsole sizes;
    // 132 columns by 50 rows is above the minimum both ways, so neither start-up nor farewell()
    // has a reason to ask for another size.
    sizes.size = {132, 50};
    setConsoleBackend(&sizes);
    start({"/Q"});
    EXPECT_EQ(screenRows, 50);
    EXPECT_EQ(screenGrid.rows, 50);
    farewell();
    EXPECT_TRUE(sizes.requests.empty());
    setConsoleBackend(&console);
}

// What a terminal without colours is told to draw for each colour: the monochrome preset's,
// unless a colour switch on the command line chose; the settings keep their colours.
TEST_F(StartUpTest, ColourlessTerminalsGetTheMonochromeColoursUnlessTheCommandLineChose)
{
    struct Case {
        std::string ini;
        std::vector<std::string> args;
        std::vector<std::pair<int, int>> drawn;   // attribute, drawn as
    };
    // A colour is looked up by its value. fileRow starts as 27 and is 7 in the monochrome preset,
    // so 27 is drawn as 7. With /CF20 in the INI file fileRow is 20, so 20 becomes 7 and 27, now
    // used by no field, stays 27. An attribute that belongs to no field, such as 5, is drawn as
    // itself. With a colour switch on the command line the table maps each value to itself.
    const std::vector<Case> cases{
        {"", {}, {{27, 7}, {30, 15}, {95, 112}, {79, 112}, {48, 112}, {78, 15}, {116, 112}, {121, 112}, {5, 5}}},
        {"/CF20\n", {}, {{20, 7}, {27, 27}, {95, 112}}},    // colours of the INI file too
        {"/CE27\n", {}, {{27, 7}}},                         // a value two fields share: the earlier field's
        {"", {"/CF20"}, {{20, 20}, {95, 95}}},              // the command line chose: as they are
        {"", {"-cE44"}, {{27, 27}, {44, 44}}},
        {"", {"/M"}, {{7, 7}, {112, 112}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini + testing::PrintToString(c.args));
        programSettings = ProgramSettings{};
        // Removes the INI file of the case before, so that an empty text means there is no file.
        std::filesystem::remove(tempDir + "/config/talvo2/talvo2.ini");
        if (!c.ini.empty()) writeFile("config/talvo2/talvo2.ini", c.ini);
        start(c.args);
        for (const auto& [attr, drawn] : c.drawn) EXPECT_EQ(colourlessAttributes()[attr], drawn) << attr;
    }
    // Starts again without colour switches and checks that the settings still hold 27 and 95,
    // although these are drawn as 7 and 112.
    programSettings = ProgramSettings{};
    start({});
    EXPECT_EQ(programSettings.colors.fileRow, 27) << "a drawing rule, not a setting";
    EXPECT_EQ(programSettings.colors.editRow, 95);
    // The table is global and would go on changing the colours drawn in later tests.
    setColourlessAttributes(identityAttributes());
}

TEST_F(StartUpTest, ClosingBoxLinesAreEightyColumns)
{
    const std::vector<Text> lines = closingBoxLines();
    ASSERT_EQ(lines.size(), 15u);
    // textColumns() measures width on the screen, not the number of characters; the right border
    // lines up only if each line comes to 80.
    for (const Text& line : lines) EXPECT_EQ(textColumns(line), 80) << utf8(line);
    EXPECT_EQ(lines[1].substr(23, 27), U"Thank you for using TALVO/2");
    EXPECT_EQ(lines[7].substr(1, 30), U"Please send a STAMPED card to:");
    EXPECT_EQ(lines[9].substr(17, 15), U" TALVO2 project");
    EXPECT_EQ(lines[14].substr(66, 11), U"Hit any key");
    EXPECT_EQ(lines[14][79], U'╝');
}

TEST_F(StartUpTest, FarewellShowsTheBoxWaitsForAKeyAndClears)
{
    WaitSnapshotConsole snapshot;
    setConsoleBackend(&snapshot);
    VioSetAnsi(true);
    // An extended key takes more than one read. A farewell() that stopped after the first part
    // would leave the rest in the script.
    snapshot.keys("<Down>");
    farewell();
    EXPECT_EQ(gridCells(snapshot.seen, 0, 0, 3), U"╔══");
    EXPECT_EQ(gridCells(snapshot.seen, 1, 23, 27), U"Thank you for using TALVO/2");
    EXPECT_EQ(gridCells(snapshot.seen, 14, 66, 11), U"Hit any key");
    // The box fills rows 0 to 14, so the cursor waits on the row just below it.
    EXPECT_EQ(snapshot.seen.cursorRow, 15);
    EXPECT_TRUE(snapshot.script.empty());    // the extended key was read whole
    EXPECT_EQ(rowText(0), std::string(80, ' '));
    setConsoleBackend(&console);
}

struct NoticeCase {
    std::vector<std::string> arguments;
    std::string notice;
};

TEST_F(StartUpTest, UnknownSwitchesAreNamedAsTypedAndChangeNothing)
{
    makeDir("abs");
    // A directory whose name looks like a switch, for the case with the double dash.
    makeDir("-d");
    // The notice keeps the spelling and the order of the command line and leaves out what was
    // understood: in the third case "-A" is a known switch and "/" a directory, so "/zebra", "-9"
    // and "-" remain. One name gives "switch", several give "switches".
    const std::vector<NoticeCase> cases = {
        {{"/A", "-Quiet", "/L60"}, ""},
        {{"/Z"}, "Unknown switch /Z ignored"},
        {{"/zebra", "-A", "-9", "-", "/"}, "Unknown switches /zebra -9 - ignored"},   // "/" is the root
        {{tempDir + "/abs"}, ""},   // a directory, not a switch
        {{"--", "-d"}, ""},
    };
    for (const NoticeCase& c : cases) {
        programSettings = ProgramSettings{};
        start(c.arguments);
        EXPECT_EQ(utf8(unknownSwitchNotice()), c.notice) << c.arguments[0];
    }
    start({"/Z"});
    start({});
    EXPECT_EQ(unknownSwitchNotice(), U"");   // each start-up tells only its own
}

TEST_F(StartUpTest, ControlCharactersOfAnUnknownSwitchAreShownAsGlyphs)
{
    // The argument holds an escape sequence that would clear a terminal if it were written out
    // raw. The ESC character, code 27, appears as the left arrow that code page 437 has at that
    // place.
    start({"/Z\x1b[2J"});
    EXPECT_EQ(unknownSwitchNotice(), U"Unknown switch /Z\u2190[2J ignored");
}

TEST_F(StartUpTest, AfterDoubleDashEveryArgumentIsADirectory)
{
    makeDir("-d");
    makeDir("-d/-Q");
    // "-d" is entered first and "-Q" is then looked up inside it, so the arguments are followed
    // one after the other. quiet stays 0, which shows that "-Q" was no longer read as a switch.
    start({"--", "-d", "-Q"});
    EXPECT_EQ(currentDirectory, tempDirectory() + U"\\-d\\-Q");
    EXPECT_EQ(programSettings.quiet, 0);
}

}  // namespace
