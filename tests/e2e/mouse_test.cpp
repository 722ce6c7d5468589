// The mouse through libvterm: clicks and the wheel against the list, the top bar's labels, the
// help window; mouse reports asked for only while the program holds the terminal.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "e2e/fault_fixture.hpp"

namespace {

constexpr const char* kHelpText = "ENTER changes to Sub/Top-Directory";

class Mouse : public FaultTest {
protected:
    // d: "..", "sub", DESCRIPT.ION, f01.txt .. f30.txt; f04.txt is described "abcdef".
    void makeList()
    {
        makeDir("d");
        makeDir("d/sub");
        for (int i = 1; i <= 30; ++i) writeFile("d/f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt");
        writeFile("d/DESCRIPT.ION", "f04.txt abcdef\r\n");
    }
};

// The last word the program said to each mouse mode was "off" (or it never spoke of it).
bool mouseModesOff(const PtyTerminal& t)
{
    const std::string& out = t.rawOutput();
    for (const char* mode : {"\x1b[?1000", "\x1b[?1006"}) {
        const size_t on = out.rfind(std::string(mode) + "h"), off = out.rfind(std::string(mode) + "l");
        if (on != std::string::npos && (off == std::string::npos || off < on)) return false;
    }
    return true;
}

bool mouseModesOn(const PtyTerminal& t)
{
    const std::string& out = t.rawOutput();
    for (const char* mode : {"\x1b[?1000", "\x1b[?1006"}) {
        const size_t on = out.rfind(std::string(mode) + "h"), off = out.rfind(std::string(mode) + "l");
        if (on == std::string::npos || (off != std::string::npos && off > on)) return false;
    }
    return t.mouseReports();
}

// The column where text (ASCII) begins on the row; -1 when it is not there.
int columnOf(const PtyTerminal& t, int row, const std::string& text)
{
    std::string cells;
    for (int c = 0; c < t.cols(); ++c) {
        const char32_t ch = t.cellChar(row, c);
        cells += ch > 0 && ch < 0x80 ? static_cast<char>(ch) : '?';
    }
    const size_t at = cells.find(text);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

struct Step {
    const char* what;
    enum class Kind { Click, DoubleClick, WheelUp, WheelDown, Keys } kind;
    int row = 0, col = 0;
    std::string keys = {};
    // Afterwards: the status line's entry, the cursor, and a row's text (row 0: none).
    std::string status = {};
    int cursorRow = 0, cursorCol = 0;
    int row2 = 0;
    std::string row2Text = {};
};

void perform(PtyTerminal& t, const Step& s)
{
    switch (s.kind) {
    case Step::Kind::Click: ASSERT_TRUE(t.click(s.row, s.col)); break;
    case Step::Kind::DoubleClick:
        ASSERT_TRUE(t.click(s.row, s.col));
        ASSERT_TRUE(t.click(s.row, s.col));
        break;
    case Step::Kind::WheelUp: ASSERT_TRUE(t.wheel(s.row, s.col, true)); break;
    case Step::Kind::WheelDown: ASSERT_TRUE(t.wheel(s.row, s.col, false)); break;
    case Step::Kind::Keys: ASSERT_TRUE(t.type(s.keys)); break;
    }
}

}  // namespace

TEST_F(Mouse, ClicksAndTheWheelOnTheList) {
    makeList();
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    ASSERT_TRUE(t->waitUntil([&] { return mouseModesOn(*t); }, 5000, "mouse reports on"));
    using K = Step::Kind;
    const std::vector<Step> steps = {
        {"name of row 6", K::Click, 6, 3, "", "f03.txt", 6, 23},
        {"field of row 7", K::Click, 7, 26, "", "f04.txt", 7, 26},
        {"typing there", K::Keys, 0, 0, "X", "f04.txt", 7, 27, 7, fileRowText("f04.txt", "0", "abcXdef")},
        {"the same row's field", K::Click, 7, 23, "", "f04.txt", 7, 23},
        {"past a text's end", K::Click, 4, 40, "", "f01.txt", 4, 23, 7, fileRowText("f04.txt", "0", "abcXdef")},
        {"wheel down", K::WheelDown, 10, 40, "", "f04.txt", 7, 23},
        {"wheel down again", K::WheelDown, 10, 40, "", "f07.txt", 10, 23},
        {"top row", K::Click, 1, 3, "", "..", 1, 23},
        {"wheel up at the top", K::WheelUp, 10, 40, "", "..", 1, 23},
        {"last entry", K::Keys, 0, 0, "<C-PgDn>", "f30.txt", 23, 23, 1, fileRowText("f08.txt", "0")},
        {"wheel down at the end", K::WheelDown, 10, 40, "", "f30.txt", 23, 23, 1, fileRowText("f08.txt", "0")},
        {"wheel up near the end", K::WheelUp, 10, 40, "", "f27.txt", 20, 23, 1, fileRowText("f08.txt", "0")},
        {"save", K::Keys, 0, 0, "<F2><C-PgUp>", "..", 1, 23},
        {"double click on a directory", K::DoubleClick, 2, 5, "", "..", 1, 23, 2, ""},
        {"and on .. to come back", K::DoubleClick, 1, 5, "", "..", 1, 23, 2, dirRowText("sub")},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        perform(*t, s);
        if (s.row2 > 0) {
            ASSERT_TRUE(waitForRows(*t, {{s.row2, s.row2Text}}));
        }
        ASSERT_TRUE(waitForStatus(*t, s.status));
        ASSERT_TRUE(t->waitUntil([&] { return t->cursor() == std::pair<int, int>{s.cursorRow, s.cursorCol}; }, 5000,
                                 "the cursor at " + std::to_string(s.cursorRow) + "," + std::to_string(s.cursorCol)));
        ASSERT_TRUE(waitForAttribute(*t, s.cursorRow, 0, kEditRow));
    }
}

TEST_F(Mouse, TheTopBarsLabelsAndTheHelpWindow) {
    makeList();
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    ASSERT_TRUE(t->waitUntil([&] { return mouseModesOn(*t); }, 5000, "mouse reports on"));
    const int help = columnOf(*t, 0, "F1=Help"), exitLabel = columnOf(*t, 0, "ESC=Exit");
    ASSERT_GT(help, 0);
    ASSERT_GT(exitLabel, help);
    const std::vector<std::string> list = t->screenText();

    ASSERT_TRUE(t->click(0, help + 3));   // F1=Help
    ASSERT_TRUE(t->waitForText(kHelpText));
    ASSERT_TRUE(t->click(12, 70));        // any click closes it
    ASSERT_TRUE(t->waitUntil([&] { return t->screenText() == list; }, 5000, "the list as before"));
    ASSERT_TRUE(t->click(5, 3));
    ASSERT_TRUE(waitForStatus(*t, "f02.txt"));
    ASSERT_TRUE(t->click(0, exitLabel + 7));   // ESC=Exit
    ASSERT_TRUE(t->waitForExit());
    expectCleanEnd(*t, 0);
    EXPECT_TRUE(mouseModesOff(*t));
}

// With unsaved text the label asks first, as Esc does, and the question takes keys only.
TEST_F(Mouse, TheExitLabelPassesTheUnsavedQuestion) {
    makeList();
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    t->type("new");
    ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the modified mark"));
    ASSERT_TRUE(t->click(0, columnOf(*t, 0, "ESC=Exit")));
    ASSERT_TRUE(waitForBottom(*t, kExitQuestion));
    ASSERT_TRUE(t->click(5, 3));
    ASSERT_TRUE(t->waitForQuiet());
    EXPECT_TRUE(bottomRow(*t).starts_with(kExitQuestion));
    t->type("n");
    ASSERT_TRUE(t->waitForExit());
    expectCleanEnd(*t, 0);
    EXPECT_TRUE(mouseModesOff(*t));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "f04.txt abcdef\r\n");
}

// The usage screen of /? and the closing box end with a click as with a key.
TEST_F(Mouse, AClickEndsTheUsageScreenAndTheClosingBox) {
    makeList();
    auto t = start({.directory = "d", .args = {"/?"}, .quiet = false});
    ASSERT_TRUE(t->waitForText("/?       - This helpscreen"));
    ASSERT_TRUE(t->waitUntil([&] { return mouseModesOn(*t); }, 5000, "mouse reports on"));
    ASSERT_TRUE(t->click(10, 10));
    ASSERT_TRUE(waitForList(*t));
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForText("Thank you for using TALVO/2"));
    ASSERT_TRUE(t->click(3, 3));
    ASSERT_TRUE(t->waitForExit());
    expectCleanEnd(*t, 0);
    EXPECT_TRUE(mouseModesOff(*t));
}

TEST_F(Mouse, ReportsAreOffAroundAnOutsideProgram) {
    makeList();
    const std::string shell = makeRecorder("shell");
    auto t = start({.directory = "d", .env = {"SHELL=" + shell}});
    ASSERT_TRUE(waitForList(*t));
    ASSERT_TRUE(t->waitUntil([&] { return mouseModesOn(*t); }, 5000, "mouse reports on"));
    t->type("<F9>");
    ASSERT_TRUE(t->waitForText("shell ran"));
    EXPECT_TRUE(mouseModesOff(*t));
    EXPECT_FALSE(t->mouseReports());
    EXPECT_FALSE(t->click(5, 3));   // the terminal reports nothing to the outside program
    t->type("<Enter>");
    ASSERT_TRUE(waitForList(*t));
    ASSERT_TRUE(t->waitUntil([&] { return mouseModesOn(*t); }, 5000, "mouse reports on again"));
    ASSERT_TRUE(t->click(5, 3));
    ASSERT_TRUE(waitForStatus(*t, "f02.txt"));
    quitWithoutSaving(*t);
    expectCleanEnd(*t, 0);
    EXPECT_TRUE(mouseModesOff(*t));
}

// Every way out tells the terminal to stop reporting: the normal end, the ending signals, a
// fault (from the handler that cannot use curses) and the scan's fatal error.
TEST_F(Mouse, EveryEndTurnsReportsOff) {
    struct Case { const char* what; int signo; };
    const std::vector<Case> cases = {{"Esc", 0}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGSEGV", SIGSEGV}};
    makeList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = start({.directory = "d"});
        ASSERT_TRUE(waitForList(*t));
        ASSERT_TRUE(t->waitUntil([&] { return mouseModesOn(*t); }, 5000, "mouse reports on"));
        if (c.signo == 0) {
            t->type("<Esc>");
        } else {
            ASSERT_TRUE(t->sendSignal(c.signo));
        }
        ASSERT_TRUE(t->waitForExit());
        EXPECT_TRUE(mouseModesOff(*t));
        EXPECT_FALSE(t->mouseReports());
        EXPECT_FALSE(t->altScreen());
        EXPECT_TRUE(t->lineModeAndEcho());
    }
}

// /N, its INI line, and terminals whose terminfo has no mouse or that are not of xterm's
// family: the program never asks for reports, and clicks reach nothing.
TEST_F(Mouse, OffWithNAndOnTerminalsWithoutIt) {
    struct Case { const char* what; std::vector<std::string> args; std::string term; std::string ini; };
    const std::vector<Case> cases = {
        {"/N", {"/N"}, "xterm-256color", ""},
        {"-N", {"-N"}, "xterm-256color", ""},
        {"INI line", {}, "xterm-256color", "/NoMouse\n"},
        {"vt220", {}, "vt220", ""},
        {"the Linux console", {}, "linux", ""},
    };
    makeList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(configHome + "/talvo2");
        std::ofstream(configHome + "/talvo2/talvo2.ini", std::ios::binary | std::ios::trunc) << c.ini;
        auto t = start({.directory = "d", .args = c.args, .term = c.term});
        ASSERT_TRUE(t->waitForRowText(24, "..", 5000));   // the list, in whatever colours the terminal has
        ASSERT_TRUE(t->waitForQuiet());
        EXPECT_FALSE(t->mouseReports());
        EXPECT_EQ(t->rawOutput().find("\x1b[?100"), std::string::npos);
        EXPECT_FALSE(t->click(5, 3));
        t->type("<Esc>");
        ASSERT_TRUE(t->waitForExit());
        expectCleanEnd(*t, 0);
    }
}

// Reports that come in pieces (the pause between them), longer than any report or malformed
// are swallowed whole: nothing of them is typed and nothing moves.
TEST_F(Mouse, BrokenReportsTypeNothing) {
    makeList();
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down><Down><Down><Down><Down><Down>");   // on f04.txt, "abcdef"
    ASSERT_TRUE(waitForStatus(*t, "f04.txt"));
    ASSERT_TRUE(t->waitForQuiet());
    const std::vector<std::string> before = t->screenText();
    const std::string nines(60, '9');
    const std::vector<std::vector<std::string>> reports = {
        {"\x1b[<0;10;", "3M"},                        // split
        {"\x1b[<", "0;10;3M"},
        {"\x1b[", "<0;10;3M"},
        {"\x1b[<0;1", "0", ";3", "m"},
        {"\x1b[<" + nines, nines + ";3M"},            // over-long, split
        {"\x1b[<" + nines + nines + ";3M"},           // over-long
        {"\x1b[<0;;3M"},                              // malformed
        {"\x1b[<;10;3M"},
        {"\x1b[<0;123456;3M"},
    };
    for (const std::vector<std::string>& pieces : reports) {
        for (const std::string& piece : pieces) {
            const long sleeps = t->sleepCount();
            ASSERT_TRUE(t->send(piece));
            ASSERT_TRUE(t->waitForSettled(sleeps));   // the pause has passed: the piece is taken
        }
        EXPECT_EQ(t->screenText(), before) << testing::PrintToString(pieces);
    }
    t->type("<Esc>");   // nothing typed: no question
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "f04.txt abcdef\r\n");
}
