// /N and its INI line, and the screens a click ends: the usage screen and the closing box.
#include <string>
#include <vector>
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "control/ini_reader.hpp"
#include "control/startup.hpp"
#include "control/switches.hpp"
#include "state/ini_file.hpp"
#include "state/program_settings.hpp"
#include "support/console_fixture.hpp"

namespace {

using Action = MouseReport::Action;

// Fixture for tests that go either through startUp with a whole command line or straight through
// parseSwitch. The settings are global, so SetUp puts them back before a test changes them.
class MouseSwitchTest : public ConsoleFixture {
protected:
    void SetUp() override
    {
        ConsoleFixture::SetUp();
        programSettings = ProgramSettings{};
        applyStartValues();
        resizeScreenGrid(25, 80);
        makeIniFilePath("");
    }
    // Builds argv as main would receive it, with the program name first. The insert has to precede
    // the loop: argv holds pointers into the strings, and growing the vector afterwards would
    // leave them dangling.
    void start(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "talvo2");
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        startUp(static_cast<int>(argv.size()), argv.data());
    }
};

TEST_F(MouseSwitchTest, StartUpTurnsTheMouseOnUnlessTheCommandLineOrTheIniFileSaysN)
{
    // reports is the full list of mouse on/off calls expected from one start, so a second call
    // would fail too. An empty ini means no INI file at all.
    struct Case { std::vector<std::string> args; std::string ini; std::vector<bool> reports; int noMouse; };
    const std::vector<Case> cases = {
        {{"/Q"}, "", {true}, 0},
        {{"/Q", "/N"}, "", {false}, 1},
        {{"/Q", "-N"}, "", {false}, 1},
        {{"/Q", "/nomouse"}, "", {false}, 1},
        {{"/Q"}, "/NoMouse\n", {false}, 1},
        {{"/Q"}, "/Quiet\n", {true}, 0},
    };
    for (const Case& c : cases) {
        if (c.ini.empty()) std::remove(iniFilePath.c_str());
        else writeFile("config/talvo2/talvo2.ini", c.ini);
        console.mouseReports.clear();
        // The settings are not reset between rows: the last row expects noMouse 0 right after one
        // that left it 1, so startUp must put back the start value itself.
        start(c.args);
        EXPECT_EQ(console.mouseReports, c.reports) << c.args.back() << " " << c.ini;
        EXPECT_EQ(programSettings.noMouse, c.noMouse) << c.args.back() << " " << c.ini;
    }
}

TEST_F(MouseSwitchTest, AltIWritesTheLineOnlyWhenSetAndItReadsBack)
{
    ASSERT_TRUE(writeIniFile());
    EXPECT_EQ(readFile("config/talvo2/talvo2.ini").find("/NoMouse"), std::string::npos);
    parseSwitch(U"/N");
    ASSERT_TRUE(writeIniFile());
    // The line breaks on both sides pin a whole line, not just the start of a longer word.
    EXPECT_NE(readFile("config/talvo2/talvo2.ini").find("\n/NoMouse\n"), std::string::npos);
    // Clears the field first, so the 1 below can come only from the file.
    applyStartValues();
    EXPECT_EQ(programSettings.noMouse, 0);
    readIniFile();
    EXPECT_EQ(programSettings.noMouse, 1);
}

// /S: the mouse under GNU screen too, written as /ScreenMouse and read back.
TEST_F(MouseSwitchTest, AltIWritesTheScreenMouseLineAndItReadsBack)
{
    ASSERT_TRUE(writeIniFile());
    EXPECT_EQ(readFile("config/talvo2/talvo2.ini").find("/ScreenMouse"), std::string::npos);
    parseSwitch(U"/X");   // the letter belongs to another switch
    EXPECT_EQ(programSettings.mouseUnderScreen, 0);
    parseSwitch(U"/s");
    ASSERT_TRUE(writeIniFile());
    EXPECT_NE(readFile("config/talvo2/talvo2.ini").find("\n/ScreenMouse\n"), std::string::npos);
    applyStartValues();
    EXPECT_EQ(programSettings.mouseUnderScreen, 0);
    readIniFile();
    EXPECT_EQ(programSettings.mouseUnderScreen, 1);
}

TEST_F(MouseSwitchTest, TheUsageScreenDoesNotListN)
{
    for (const Text& line : usageLines()) EXPECT_NE(line.substr(0, 3), U"/N ") << utf8(line);
}

// A press of any button ends the screen; releases, motion and the wheel do not.
TEST_F(MouseSwitchTest, AClickEndsTheUsageScreenAndTheClosingBox)
{
    struct Case { Action action; int button; bool ends; };
    const std::vector<Case> cases = {
        {Action::Press, 0, true}, {Action::Press, 2, true}, {Action::Press, 1, true},
        {Action::Release, 0, false}, {Action::Motion, 0, false}, {Action::WheelDown, 0, false},
    };
    for (const Case& c : cases) {
        for (const bool usage : {true, false}) {
            console.script.clear();
            console.mouse(c.action, 5, 5, 0, c.button);
            programSettings.quiet = 0;
            // The script holds one event. If the screen ignores it and asks for another, the empty
            // script throws ScriptExhausted, so the exception is the sign that the screen still
            // waits.
            bool waitedOn = false;
            try {
                if (usage) showUsage();
                else farewell();
            } catch (const ScriptExhausted&) {
                resetKeyState();
                waitedOn = true;
            }
            EXPECT_EQ(waitedOn, !c.ends) << (usage ? "usage " : "closing box ") << static_cast<int>(c.action);
            // The event is used up in both outcomes: an ignored one is read and discarded, not
            // left queued.
            EXPECT_TRUE(console.script.empty());
        }
    }
}

}  // namespace
