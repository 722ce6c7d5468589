// Terminals as users have them: xterm's Alt keys through meta-sends-escape, terminals without
// colours and NO_COLOR, a window the program raised given back its size, replies and strings a terminal
// sends that must never be typed, and a Latin-1 locale. A real xterm is in xterm_test.cpp.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include "e2e/e2e_fixture.hpp"
#include "support/test_locales.hpp"

namespace {

size_t count(const std::string& bytes, const std::string& needle)
{
    size_t n = 0;
    for (size_t at = bytes.find(needle); at != std::string::npos; at = bytes.find(needle, at + 1)) ++n;
    return n;
}

// Every SGR sequence (CSI ... m) in the bytes.
std::vector<std::string> sgrSequences(const std::string& bytes)
{
    std::vector<std::string> found;
    for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 2)) {
        const size_t end = bytes.find_first_not_of("0123456789;", at + 2);
        if (end != std::string::npos && bytes[end] == 'm') found.push_back(bytes.substr(at, end + 1 - at));
    }
    return found;
}

std::vector<int> sgrParameters(const std::string& sgr)
{
    std::vector<int> parameters;
    std::istringstream fields(sgr.substr(2, sgr.size() - 3));
    for (std::string field; std::getline(fields, field, ';');) parameters.push_back(field.empty() ? 0 : std::stoi(field));
    return parameters;
}

class TerminalKinds : public E2ETest {};

}  // namespace

// xterm types Alt-x as "ø" unless meta sends escape: the mode is saved and set while the
// program owns the terminal and restored around an outside program and at the end; terminals
// that are no xterm kind are not sent it. ncurses' smm (CSI ? 1034 h, eightBitInput) never goes out.
TEST_F(TerminalKinds, MetaSendsEscapeIsHeldOnlyWhileTheProgramHasTheTerminal)
{
    struct Case {
        std::string term;
        bool xtermKind;
    };
    const std::vector<Case> cases{{"xterm-256color", true}, {"xterm", true}, {"screen-256color", true},
                                  {"tmux-256color", true}, {"linux", false}, {"ansi", false}};
    const std::string viewer = makeRecorder("viewer");
    writeFile("a.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        clearRecording("viewer");
        auto t = start({.args = {"/F3" + viewer}, .term = c.term});
        ASSERT_TRUE(waitForStatus(*t, ".."));
        EXPECT_EQ(modeWords(t->rawOutput(), "1036"), c.xtermKind ? "sh" : "");
        t->type("<Down><F3>");
        ASSERT_TRUE(t->waitForText("viewer ran"));
        const std::string& out = t->rawOutput();
        EXPECT_EQ(modeWords(out, "1036"), c.xtermKind ? "shr" : "");
        if (c.xtermKind) {
            EXPECT_LT(out.rfind("\x1b[?1036r"), out.find("viewer ran")) << "restored before the program runs";
        }
        t->type("<Enter>");   // the viewer ends
        ASSERT_TRUE(waitForStatus(*t, "a.txt"));
        ASSERT_TRUE(t->waitUntil([&] { return modeWords(t->rawOutput(), "1036") == (c.xtermKind ? "shrsh" : ""); },
                                 5000, "the mode set again"));
        t->type("<A-x>");   // Alt-X, as ESC x: the program ends
        ASSERT_TRUE(t->waitForExit());
        EXPECT_EQ(t->exitCode(), 0);
        EXPECT_EQ(modeWords(t->rawOutput(), "1036"), c.xtermKind ? "shrshr" : "");
        EXPECT_EQ(t->rawOutput().find("\x1b[?1034h"), std::string::npos) << "no eight-bit meta input";
    }
}

// On vt100 and vt220 (no colours in terminfo) the screen is drawn with the monochrome colours:
// file rows plain, directory rows bold, the selected row, top bar and status line in reverse
// video. A colour switch on the command line keeps its colours; Alt-I writes the settings.
TEST_F(TerminalKinds, ColourlessTerminalsDrawTheMonochromeColours)
{
    makeDir("sub");
    writeFile("a.txt");
    writeFile("b.txt");
    const std::map<int, char> letters{{0x07, 'f'}, {0x0F, 'd'}, {0x70, 'r'}, {0xF0, 'R'}};
    const std::string f = repeat("f", 80), d = repeat("d", 80), r = repeat("r", 80), R = repeat("R", 80);
    for (const std::string term : {"vt100", "vt220"}) {
        SCOPED_TRACE(term);
        auto t = start({.term = term});
        ASSERT_TRUE(waitForBottom(*t, ".."));
        t->type("<Down><Down>");   // .., sub, a.txt
        ASSERT_TRUE(waitForBottom(*t, "a.txt"));
        auto rows = [&] {
            std::string out;
            for (int row = 0; row < 5; ++row) out += t->attributeRow(row, letters) + "\n";
            return out;
        };
        const std::string want = r + "\n" + d + "\n" + d + "\n" + r + "\n" + f + "\n";   // top, .., sub, a.txt, b.txt
        EXPECT_TRUE(t->waitUntil([&] { return rows() == want; }, 5000, "monochrome rows")) << rows();
        EXPECT_EQ(t->attributeRow(24, letters), r);

        t->type("<A-i>");   // the settings as they are, not the colours drawn
        ASSERT_TRUE(t->waitForQuiet());
        std::ifstream file(configHome + "/talvo2/talvo2.ini");
        const std::string ini((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(ini.find("/CF27"), std::string::npos) << ini;
        EXPECT_NE(ini.find("/CE95"), std::string::npos) << ini;
        t->type("<Esc>");
        ASSERT_TRUE(t->waitForExit());
    }
    // /CF30 on the command line: the file rows keep their colour, drawn in reverse video.
    std::filesystem::remove(configHome + "/talvo2/talvo2.ini");
    auto t = start({.args = {"/CF30"}, .term = "vt100"});
    ASSERT_TRUE(waitForBottom(*t, ".."));
    EXPECT_TRUE(t->waitUntil([&] { return t->attributeRow(4, letters) == R; }, 5000, "b.txt in reverse"))
        << t->attributeRow(4, letters);
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
}

// NO_COLOR (set, not empty) on a colour terminal draws every cell as a terminal without colours
// does, the list and the help window alike, with no colour sent at all; an empty NO_COLOR, or a
// colour switch on the command line, keeps the colours.
TEST_F(TerminalKinds, NoColorDrawsAsATerminalWithoutColours)
{
    makeDir("sub");
    writeFile("a.txt");
    writeFile("b.txt");
    auto colours = [](const PtyTerminal& t) {
        std::vector<CellColors> cells;
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) cells.push_back(t.cellColors(r, c));
        return cells;
    };
    // The list with a.txt selected, then the help window: each screen's colours, cell by cell.
    auto screens = [&](StartOptions options, std::string* output) {
        auto t = start(std::move(options));
        EXPECT_TRUE(waitForBottom(*t, ".."));
        t->type("<Down><Down>");   // .., sub, a.txt
        EXPECT_TRUE(waitForBottom(*t, "a.txt"));
        EXPECT_TRUE(t->waitForQuiet());
        std::vector<std::vector<CellColors>> shown{colours(*t)};
        t->type("<F1>");
        EXPECT_TRUE(t->waitForText("ENTER"));
        EXPECT_TRUE(t->waitForQuiet());
        shown.push_back(colours(*t));
        t->type("<Esc><Esc>");
        EXPECT_TRUE(t->waitForExit());
        if (output) *output = t->rawOutput();
        return shown;
    };
    const auto colourless = screens({.term = "vt100"}, nullptr);
    std::string sent;
    const auto noColor = screens({.env = {"NO_COLOR=1"}, .term = "xterm-256color"}, &sent);
    for (size_t s = 0; s < colourless.size(); ++s)
        for (size_t i = 0; i < colourless[s].size(); ++i)
            ASSERT_EQ(noColor[s][i], colourless[s][i]) << (s ? "help window" : "list") << ", row " << i / 80 << ", column " << i % 80;
    for (const std::string& sgr : sgrSequences(sent))
        for (const int p : sgrParameters(sgr))
            EXPECT_FALSE((p >= 30 && p <= 49) || (p >= 90 && p <= 107)) << "a colour sent: " << testing::PrintToString(sgr);

    const auto emptyNoColor = screens({.env = {"NO_COLOR="}, .term = "xterm-256color"}, nullptr);
    EXPECT_EQ(pcAttributeOf(emptyNoColor[0][4 * 80]), 0x1B) << "b.txt in the file rows' colours";
    const auto chosen = screens({.args = {"/CF30"}, .env = {"NO_COLOR=1"}, .term = "xterm-256color"}, nullptr);
    EXPECT_EQ(pcAttributeOf(chosen[0][4 * 80]), 30) << "b.txt in the colour the command line chose";
}

// A window raised from 70x20 to 80x25 gets 70x20 back at the end; one that was large enough
// gets no request, also when the user enlarged it meanwhile.
TEST_F(TerminalKinds, TheWindowRaisedIsGivenBackItsSize)
{
    writeFile("a.txt");
    struct Case {
        std::string name;
        int rows, cols;
        bool userEnlarges;                   // to 30x100 while the list is up
        std::vector<std::string> requests;   // in order
        int rowsAfter, colsAfter;
    };
    const std::vector<Case> cases{
        {"raised", 20, 70, false, {"\x1b[8;25;80t", "\x1b[8;20;70t"}, 20, 70},
        {"rows only", 20, 100, false, {"\x1b[8;25;100t", "\x1b[8;20;100t"}, 20, 100},
        {"large enough", 30, 90, false, {}, 30, 90},
        {"enlarged by the user", 25, 80, true, {}, 30, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = start({.rows = c.rows, .cols = c.cols, .honourResizeRequests = true});
        ASSERT_TRUE(waitForList(*t));
        if (c.userEnlarges) {
            t->resize(30, 100);
            ASSERT_TRUE(t->waitUntil([&] { return t->rowText(29).find("..") == 0; }, 5000, "the status line at row 29"));
        }
        t->type("<Esc>");
        ASSERT_TRUE(t->waitForExit());
        EXPECT_EQ(t->exitCode(), 0);
        std::string requests;
        const std::string& out = t->rawOutput();
        for (size_t at = out.find("\x1b[8;"); at != std::string::npos; at = out.find("\x1b[8;", at + 1))
            requests += out.substr(at, out.find('t', at) + 1 - at);
        std::string want;
        for (const std::string& r : c.requests) want += r;
        EXPECT_EQ(testing::PrintToString(requests), testing::PrintToString(want));
        if (!c.requests.empty()) {
            EXPECT_LT(out.rfind("\x1b[8;"), out.rfind("\x1b[?1049l")) << "asked before the normal screen is back";
        }
        EXPECT_EQ(t->rows(), c.rowsAfter);
        EXPECT_EQ(t->cols(), c.colsAfter);
    }
}

// Replies a terminal sends (to the program's neighbours' queries, or unasked) arrive while a
// description is edited: none of their bytes reaches it, and the DCS does not run Alt-P.
TEST_F(TerminalKinds, TerminalRepliesNeverReachADescription)
{
    writeFile("a.txt");
    writeFile("b.txt");
    writeFile("DESCRIPT.ION", "b.txt pasted\r\n");
    auto t = start();
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down><Down><A-c><Up>");   // b.txt's description on the clipboard; back on a.txt
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    t->type("ok");
    t->send("\x1b]11;rgb:0000/0000/0000\x07"                    // OSC colour reply, BEL
            "\x1b]10;rgb:ffff/ffff/ffff\x1b\\"                  // OSC, ST
            "\x1bP1$r0;1m\x1b\\"                                // DCS DECRQSS reply
            "\x1bP1+r544e=787465726d\x1b\\"                     // DCS XTGETTCAP reply
            "\x1b_Gi=1;OK\x1b\\\x1b^x\x1b\\\x1bXy\x1b\\"        // APC, PM, SOS
            "\x1b[24;80R\x1b[?64;1;2;6;9;15;18;21;22c\x1b[>41;354;0c\x1b[?1036;1$y");
    t->type("<End>!");
    ASSERT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "ok!")}}));
    EXPECT_TRUE(t->waitForQuiet());
    EXPECT_EQ(t->rowText(3), fileRowText("b.txt", "0", "pasted")) << "no Alt-P, no move";
    EXPECT_TRUE(waitForStatus(*t, "a.txt"));
    t->type("<F2>");
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "saved"));
    EXPECT_EQ(readFile("DESCRIPT.ION"), "b.txt pasted\r\na.txt ok!\r\n");

    // On DESCRIPT.ION, which has no description yet: ESC P with the pause after it is Alt-P.
    t->type("<Down><Down>");
    ASSERT_TRUE(waitForStatus(*t, "DESCRIPT.ION"));
    t->send("\x1bP");
    ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "Alt-P pasted"));
    t->type("<Esc>");
    ASSERT_TRUE(waitForBottom(*t, kExitQuestion));
    t->type("n");
    ASSERT_TRUE(t->waitForExit());
}

// In a Latin-1 locale on a Latin-1 terminal the locale's characters are typed (the terminal
// sends one byte each), drawn as themselves and saved; frames use the line-drawing set.
TEST_F(TerminalKinds, Latin1LocaleShowsAndTypesItsCharacters)
{
    const TestLocale locale = makeTestLocale(base + "/locales", "en_US", "ISO-8859-1");
    ASSERT_FALSE(locale.locPath.empty()) << locale.error;
    writeFile("a.txt");
    writeFile("DESCRIPT.ION", "a.txt caf\xc3\xa9 \xe2\x82\xac\r\n");   // é is Latin-1, € is not
    auto t = start({.env = {"LOCPATH=" + locale.locPath, "LANG=" + locale.name}, .latin1Terminal = true});
    ASSERT_TRUE(waitForList(*t));
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "café ?")}}));
    t->type("<Down>");
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    t->send("\xe0\xdf\xff ");   // à ß ÿ as a Latin-1 terminal sends them
    ASSERT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "àßÿ café ?")}}));
    EXPECT_EQ(count(t->rawOutput(), "\xc3"), 0u) << "no UTF-8 to a Latin-1 terminal";
    t->type("<F2>");
    const std::string saved = "a.txt \xc3\xa0\xc3\x9f\xc3\xbf caf\xc3\xa9 \xe2\x82\xac\r\n";
    EXPECT_TRUE(t->waitUntil([&] { return readFile("DESCRIPT.ION") == saved; }, 5000, "saved"))
        << readFile("DESCRIPT.ION");
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
}

// GNU screen and tmux as the terminal in between, a colourless TERM inside them: what they
// show the user carries the monochrome colours, the selected row in reverse video, and Alt-X
// (ESC x, as both send Alt) ends the program.
TEST_F(TerminalKinds, InsideScreenAndTmuxOnVt100TheSelectedRowStandsOut)
{
    const std::string sockets = base + "/screens", tmuxConf = base + "/tmux.conf";
    ASSERT_EQ(mkdir(sockets.c_str(), 0700), 0);
    std::ofstream(tmuxConf) << "set -g status off\n";
    struct Case {
        std::string program;
        std::vector<std::string> wrapper;
    };
    const std::vector<Case> cases{
        {"screen", {"screen", "-q", "-c", "/dev/null", "env", "TERM=vt100"}},
        {"tmux", {"tmux", "-f", tmuxConf, "-S", base + "/tmux.socket", "new-session", "env", "TERM=vt100"}},
    };
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        if (std::system(("command -v " + c.program + " >/dev/null 2>&1").c_str()) != 0) {
            ADD_FAILURE() << c.program << " is not installed (scripts/test installs screen; tmux is Debian's)";
            continue;
        }
        auto t = start({.directory = "d",
                        .env = {"SCREENDIR=" + sockets, "SYSSCREENRC=/dev/null"},
                        .wrapper = c.wrapper});
        ASSERT_TRUE(waitForBottom(*t, ".."));
        t->type("<Down>");
        ASSERT_TRUE(waitForBottom(*t, "a.txt"));
        // Bold ends with the text of a row here: the rest of it is cleared plain.
        const std::map<int, char> letters{{0x07, 'f'}, {0x0F, 'd'}, {0x70, 'r'}};
        auto rows = [&] {
            std::string out;
            for (int row = 1; row < 4; ++row) out += t->attributeRow(row, letters) + "\n";
            return out;
        };
        const std::string want =
            repeat("d", 18) + repeat("f", 62) + "\n" + repeat("r", 80) + "\n" + repeat("f", 80) + "\n";
        EXPECT_TRUE(t->waitUntil([&] { return rows() == want; }, 5000, "monochrome rows")) << rows();
        t->type("<A-x>");
        ASSERT_TRUE(t->waitForExit());
    }
}

// GNU screen with its default settings: while a window asks for mouse reports it keeps a lone
// Esc until the next key, so under screen the mouse stays off and a typed Esc acts at once,
// whatever TERM says inside: it cancels the search prompt, then ends the program. /S asks for
// the mouse there too, and screen then passes it on to its own terminal.
TEST_F(TerminalKinds, EscActsUnderGnuScreen)
{
    if (std::system("command -v screen >/dev/null 2>&1") != 0) GTEST_SKIP() << "screen is not installed (scripts/test installs it)";
    const std::string sockets = base + "/screens";
    ASSERT_EQ(mkdir(sockets.c_str(), 0700), 0);
    std::ofstream(base + "/screenrc") << "deflogin off\n";
    makeDir("d");
    writeFile("d/a.txt");
    for (const std::string term : {"screen", "screen-256color", "xterm-256color"}) {
        SCOPED_TRACE(term);
        auto t = start({.directory = "d",
                        .env = {"SCREENDIR=" + sockets, "SYSSCREENRC=/dev/null"},
                        .wrapper = {"screen", "-q", "-c", base + "/screenrc", "env", "TERM=" + term}});
        ASSERT_TRUE(waitForList(*t, 20000));
        EXPECT_FALSE(t->mouseReports());
        t->type("<A-s>");
        ASSERT_TRUE(waitForBottom(*t, "Specify Searchtext"));
        t->type("<Esc>");   // no key after it
        ASSERT_TRUE(waitForStatus(*t, "..", 5000)) << "the prompt cancelled by Esc alone";
        t->type("<Esc>");
        ASSERT_TRUE(t->waitForExit(5000)) << "Esc alone ends";
    }
    auto t = start({.directory = "d",
                    .args = {"/S"},
                    .env = {"SCREENDIR=" + sockets, "SYSSCREENRC=/dev/null"},
                    .wrapper = {"screen", "-q", "-c", base + "/screenrc", "env", "TERM=screen"}});
    ASSERT_TRUE(waitForList(*t, 20000));
    EXPECT_TRUE(t->waitUntil([&] { return t->mouseReports(); }, 5000, "the mouse asked for under screen"));
    t->type("<A-x>");
    ASSERT_TRUE(t->waitForExit(5000));
}
