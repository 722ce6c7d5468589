// What the user sees through the real terminals: tmux and GNU screen keep their own copy of
// the screen built from the program's updates (save and restore of the cursor with its colours,
// repeats, scrolls inside a region, inserts and deletes, erases with the background) and draw it
// on the outer terminal; xterm draws them itself, and libvterm what the Linux console's terminfo
// has the program send (TERM=linux, the console's own keys). After each key of recorded key scripts the
// screen must show what a whole redraw shows: a resize of the window and back makes the program
// draw every cell, and a multiplexer its whole copy.
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include "e2e/e2e_fixture.hpp"
#include "e2e/recorded_scripts.hpp"
#include "e2e/x_display.hpp"

namespace {

struct ShownCell {
    char32_t glyph;
    int width;
    CellColors colors;
    bool operator==(const ShownCell&) const = default;
};

struct ShownScreen {
    std::vector<ShownCell> cells;
    std::pair<int, int> cursor;
};

ShownScreen shownScreen(const PtyTerminal& t) {
    ShownScreen shown{{}, t.cursor()};
    for (int r = 0; r < t.rows(); ++r)
        for (int c = 0; c < t.cols(); ++c) shown.cells.push_back({t.cellChar(r, c), t.cellWidth(r, c), t.cellColors(r, c)});
    return shown;
}

// A blank's foreground is not seen (unless in reverse video), and an erase in tmux gives it the
// default one where a blank written has the colour in force.
bool sameBlank(const ShownCell& u, const ShownCell& w) {
    return u.glyph == U' ' && w.glyph == U' ' && !u.colors.reverse && !w.colors.reverse && u.width == w.width &&
           u.colors.bg == w.colors.bg;
}

testing::AssertionResult sameScreen(const ShownScreen& updated, const ShownScreen& whole, int cols) {
    for (size_t i = 0; i < updated.cells.size(); ++i) {
        const ShownCell &u = updated.cells[i], &w = whole.cells[i];
        if (u == w || (u.glyph == 0 && w.glyph == 0) || sameBlank(u, w)) continue;
        return testing::AssertionFailure() << "row " << i / cols << ", column " << i % cols << ": U+" << std::hex
                                           << uint32_t(u.glyph) << " in " << u.colors << " after the update, U+"
                                           << uint32_t(w.glyph) << " in " << w.colors << " drawn whole";
    }
    if (updated.cursor != whole.cursor)
        return testing::AssertionFailure() << "cursor at " << updated.cursor.first << "," << updated.cursor.second
                                           << " after the update, at " << whole.cursor.first << ","
                                           << whole.cursor.second << " drawn whole";
    return testing::AssertionSuccess();
}

// When the process began (clock ticks after boot), to know it again; -1 when it is gone.
long long startTime(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return -1;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field;) ++i;   // fields 3 to 21, state to itrealvalue
    long long ticks = -1;
    fields >> ticks;
    return ticks;
}

struct Multiplexer {
    const char* name;
    std::string program;     // "tmux" or "screen"; empty: none, libvterm itself is the terminal
    std::string innerTerm;   // TERM inside it
    const char* locale;
};

// The bytes the Linux console sends for the keys of a key script.
std::string linuxConsoleKeys(const std::string& keys) {
    static const std::map<std::string, std::string> bytes{
        {"Up", "\x1b[A"},   {"Down", "\x1b[B"},  {"Right", "\x1b[C"}, {"Left", "\x1b[D"},   {"Home", "\x1b[1~"},
        {"Ins", "\x1b[2~"}, {"Del", "\x1b[3~"},  {"End", "\x1b[4~"},  {"PgUp", "\x1b[5~"},  {"PgDn", "\x1b[6~"},
        {"F1", "\x1b[[A"},  {"F2", "\x1b[[B"},   {"Esc", "\x1b"},     {"BS", "\x7f"},       {"Enter", "\r"},
        {"A-i", "\x1bi"}};
    std::string out;
    for (const KeyScriptToken& token : parseKeyScript(keys).tokens) out += token.isKey ? bytes.at(token.text) : token.text;
    return out;
}

class RealTerminalsRender : public RecordedScripts, public testing::WithParamInterface<Multiplexer> {
protected:
    // The multiplexer's server leaves the terminal's process group: a test that fails ends it.
    void TearDown() override {
        for (const auto& [pid, began] : servers_)
            if (startTime(pid) == began) kill(pid, SIGKILL);
        E2ETest::TearDown();
    }

    void endAtTearDown(pid_t pid) { servers_.emplace_back(pid, startTime(pid)); }

    // Status line off, private sockets, no user or system start files, a lone Esc passed on soon. The
    // locale is the program's; the multiplexer stays in UTF-8 as the outer terminal is.
    std::vector<std::string> wrapper(const Multiplexer& m) {
        if (m.program.empty()) return {"env", std::string("LC_ALL=") + m.locale};
        const std::string term = "TERM=" + m.innerTerm, locale = std::string("LC_ALL=") + m.locale;
        if (m.program == "screen") {
            const std::string rc = base + "/screenrc";
            std::ofstream(rc) << "deflogin off\n";
            return {"screen", "-q", "-S", "render", "-c", rc, "env", term, locale};
        }
        const std::string conf = base + "/tmux.conf";
        std::ofstream(conf) << "set -g status off\nset -sg escape-time 20\n";
        return {"tmux", "-f", conf, "-S", base + "/tmux.socket", "new-session", "env", term, locale};
    }

    // Esc is typed as any key: under GNU screen the mouse stays off, which would make screen
    // keep a lone Esc until the next key. The Linux console sends keys of its own.
    void press(PtyTerminal& t, const Multiplexer& m, const std::string& keys) {
        if (m.innerTerm == "linux") t.send(linuxConsoleKeys(keys));
        else t.type(keys);
    }

    std::string sockets() const { return base + "/screens"; }

private:
    std::vector<std::pair<pid_t, long long>> servers_;
};

void PrintTo(const Multiplexer& m, std::ostream* out) { *out << m.name; }

}  // namespace

TEST_P(RealTerminalsRender, EachKeysUpdateShowsWhatAWholeRedrawShows) {
    const Multiplexer& m = GetParam();
    if (!m.program.empty() && std::system(("command -v " + m.program + " >/dev/null 2>&1").c_str()) != 0) {
        GTEST_SKIP() << m.program << " is not installed (scripts/test installs it)";
    }
    ASSERT_EQ(mkdir(sockets().c_str(), 0700), 0);
    makeDescribedDirectory();
    for (const RecordedScript& script : recordedScripts()) {
        auto t = start({.directory = "d",
                        .env = {"SCREENDIR=" + sockets(), "SYSSCREENRC=/dev/null"},
                        .wrapper = wrapper(m),
                        .term = m.program.empty() ? m.innerTerm : "xterm-256color"});
        ASSERT_TRUE(waitForList(*t, 20000)) << script.name;
        pid_t program = 0;
        ASSERT_TRUE(t->waitUntil([&] { return (program = processIn(TALVO2_BINARY, at("d"))) > 0; }, 20000,
                                 "talvo2 inside " + m.program));
        const pid_t multiplexer = m.program.empty() ? 0 : parentOf(program);
        if (multiplexer) endAtTearDown(multiplexer);
        // The program waiting for a key and the multiplexer done drawing what it wrote.
        auto settle = [&](long sleepsBefore) -> testing::AssertionResult {
            if (testing::AssertionResult settled = t->waitForSettled(program, sleepsBefore); !settled) return settled;
            return multiplexer ? t->waitForIdle(multiplexer) : testing::AssertionSuccess();
        };
        if (!script.before.empty()) {
            const long sleeps = processSleepCount(program);
            press(*t, m, script.before);
            ASSERT_TRUE(settle(sleeps)) << script.name;
        }
        for (size_t i = 0; i < script.keys.size(); ++i) {
            const std::string where = std::string(script.name) + ", key " + std::to_string(i) + " " + script.keys[i];
            long sleeps = processSleepCount(program);
            press(*t, m, script.keys[i]);
            ASSERT_TRUE(settle(sleeps)) << where;
            if (script.lastOnly && i + 1 < script.keys.size()) continue;
            const ShownScreen updated = shownScreen(*t);
            for (const int cols : {81, 80}) {
                sleeps = processSleepCount(program);
                t->resize(25, cols);
                ASSERT_TRUE(settle(sleeps)) << where;
            }
            ASSERT_TRUE(sameScreen(updated, shownScreen(*t), t->cols())) << where << "\n" << t->screenDump();
        }
        press(*t, m, "<Esc>");
        if (t->waitForText("Save before exit", 5000)) t->type("n");   // the typing script's edit
        ASSERT_TRUE(t->waitForExit(20000)) << script.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Multiplexers, RealTerminalsRender,
    testing::Values(Multiplexer{"TmuxInTmux256colorUtf8", "tmux", "tmux-256color", "C.UTF-8"},
                    Multiplexer{"TmuxInScreen256colorUtf8", "tmux", "screen-256color", "C.UTF-8"},
                    Multiplexer{"TmuxInTmux256colorC", "tmux", "tmux-256color", "C"},
                    Multiplexer{"TmuxInXterm256colorUtf8", "tmux", "xterm-256color", "C.UTF-8"},
                    Multiplexer{"ScreenInScreenUtf8", "screen", "screen", "C.UTF-8"},
                    Multiplexer{"ScreenInScreen256colorUtf8", "screen", "screen-256color", "C.UTF-8"},
                    Multiplexer{"ScreenInScreenC", "screen", "screen", "C"},
                    Multiplexer{"ScreenInXterm256colorUtf8", "screen", "xterm-256color", "C.UTF-8"},
                    Multiplexer{"LinuxConsoleUtf8", "", "linux", "C.UTF-8"},
                    Multiplexer{"LinuxConsoleC", "", "linux", "C"}),
    [](const testing::TestParamInfo<Multiplexer>& info) { return std::string(info.param.name); });

// The Linux console's own keys under TERM=linux: F1 (CSI [ A) opens the help window and Esc
// closes it, Alt-I (ESC i) writes the INI file, a lone Esc ends. Its terminfo names a mouse
// (kmous), but the console's reports belong to gpm: none are asked for.
namespace {
class LinuxConsole : public RecordedScripts {};
}  // namespace

TEST_F(LinuxConsole, ItsKeysArriveAsThemselves) {
    makeDescribedDirectory();
    auto t = start({.directory = "d", .term = "linux"});
    ASSERT_TRUE(waitForList(*t));
    EXPECT_FALSE(t->mouseReports());
    t->send(linuxConsoleKeys("<F1>"));
    ASSERT_TRUE(t->waitForText("ENTER changes to Sub/Top-Directory"));
    t->send(linuxConsoleKeys("<Esc>"));
    ASSERT_TRUE(t->waitForTextGone("ENTER changes to Sub/Top-Directory"));
    t->send(linuxConsoleKeys("<A-i>"));
    ASSERT_TRUE(t->waitUntil([&] { return access((configHome + "/talvo2/talvo2.ini").c_str(), F_OK) == 0; }, 5000,
                             "the INI file"));
    t->send(linuxConsoleKeys("<Esc>"));
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
}

// ---- a real xterm under Xvfb, typed at through XTEST (xdotool). Its screen is read with its
// own print facility: a media copy (CSI 0 i) written to its terminal after the program's output
// prints every row with the colours of each cell, as SGR, to the printer command. xterm drops
// the blanks at the end of a row, whatever their colours, so those cells are not compared.

namespace {

// The program took what was sent after it had slept sleepsBefore times and waits for more.
bool settled(pid_t program, long sleepsBefore) {
    SettleWatch watch(program, sleepsBefore);
    return waitFor([&] { return processSleepCount(program) < 0 || watch.settled(false); });
}

// A printed row as its cells: the SGR parameters each carries, then its character. A blank
// shows no foreground, so xterm's choice between bold with 37 and 97 for it (erased cells do
// not keep bold) is not compared: only its background and reverse video.
std::vector<std::string> printedCells(const std::string& row) {
    std::vector<std::string> cells;
    std::string sgr;
    for (size_t at = 0; at < row.size();) {
        if (row.compare(at, 3, "\x1b#5") == 0) {
            at += 3;
        } else if (row.compare(at, 2, "\x1b[") == 0) {
            const size_t end = row.find('m', at);
            sgr = row.substr(at + 2, end - at - 2);
            at = end + 1;
        } else if (row[at] == '\r') {
            ++at;
        } else {
            size_t length = 1;
            while (at + length < row.size() && (static_cast<unsigned char>(row[at + length]) & 0xC0) == 0x80) ++length;
            const std::string glyph = row.substr(at, length);
            std::string shown = sgr;
            if (glyph == " ") {
                shown.clear();
                std::istringstream params(sgr);
                for (std::string p; std::getline(params, p, ';');) {
                    const int n = std::stoi(p);
                    if (n == 7 || (n >= 40 && n <= 47) || (n >= 100 && n <= 107)) shown += p + ";";
                }
            }
            cells.push_back(shown + "|" + glyph);
            at += length;
        }
    }
    return cells;
}

class RealXtermRender : public RecordedScripts {
protected:
    void SetUp() override {
        RecordedScripts::SetUp();
        for (const char* tool : {"Xvfb", "xterm", "xdotool"})
            if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed (scripts/test installs xvfb, xterm, xdotool)";
        xvfb = startXvfb(display);
        if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
    }

    void TearDown() override {
        stopProcess(xterm);
        stopProcess(xvfb);
        RecordedScripts::TearDown();
    }

    std::vector<std::string> xEnvironment() const { return ::xEnvironment(display, home, configHome); }

    void xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_t pid = spawnProcess(argv, xEnvironment());
        if (pid > 0) waitpid(pid, nullptr, 0);
    }

    // Writes to xterm's terminal as the program would.
    void toTerminal(const std::string& bytes) {
        std::ofstream(tty, std::ios::binary) << bytes;
    }

    // Every row as xterm prints it, once the program has settled and xterm has read its output.
    std::vector<std::string> printedRows() {
        const std::string printed = records + "/print";
        unlink(printed.c_str());
        toTerminal("\x1b[0i\x1b[4i");   // print the page, printer off: the printer command ends
        std::vector<std::string> rows;
        if (!waitFor([&] { return access(printed.c_str(), F_OK) == 0; })) return rows;
        std::istringstream lines(slurp(printed));
        for (std::string line; std::getline(lines, line);) rows.push_back(line);
        return rows;
    }

    std::string display, tty;
    pid_t xvfb = -1, xterm = -1;
};

}  // namespace

TEST_F(RealXtermRender, EachKeysUpdateShowsWhatAWholeRedrawShows) {
    makeDescribedDirectory();
    const std::string printer = "cat > " + records + "/print.tmp && mv " + records + "/print.tmp " + records + "/print";
    for (const RecordedScript& script : recordedScripts()) {
        SCOPED_TRACE(script.name);
        unlink((records + "/tty").c_str());
        xterm = spawnProcess({"xterm", "-geometry", "80x25", "-xrm", "XTerm*allowWindowOps: true", "-xrm",
                       "XTerm*printAttributes: 2", "-xrm", "XTerm*printerAutoClose: true", "-xrm",
                       "XTerm*printerCommand: " + printer, "-xrm",
                       "XTerm*VT100.translations: #override <Key>F12: string(0xc3) string(0xa9)", "-e", "sh", "-c",
                       "tty > " + records + "/tty.tmp && mv " + records + "/tty.tmp " + records + "/tty && cd '" +
                           at("d") + "' && exec " TALVO2_BINARY " /Q"},
                      xEnvironment());
        ASSERT_GT(xterm, 0);
        pid_t program = 0;
        ASSERT_TRUE(waitFor([&] { return (program = processIn(TALVO2_BINARY, at("d"))) > 0; }));
        tty = rtrim(slurp(records + "/tty"));
        ASSERT_TRUE(settled(program, -1)) << "the first frame";
        xdotool({"search", "--sync", "--class", "xterm", "windowfocus", "--sync", "%1"});
        auto press = [&](const std::string& keys) {
            std::vector<std::string> args{"key", "--delay", "0"};
            for (const std::string& name : xKeyNames(keys, "F12")) args.push_back(name);   // é: its translation above
            xdotool(args);
        };
        if (!script.before.empty()) {
            const long sleeps = processSleepCount(program);
            press(script.before);
            ASSERT_TRUE(settled(program, sleeps));
        }
        for (size_t i = 0; i < script.keys.size(); ++i) {
            const std::string where = "key " + std::to_string(i) + " " + script.keys[i];
            long sleeps = processSleepCount(program);
            press(script.keys[i]);
            ASSERT_TRUE(settled(program, sleeps)) << where;
            if (script.lastOnly && i + 1 < script.keys.size()) continue;
            const std::vector<std::string> updated = printedRows();
            for (const int cols : {81, 80}) {
                sleeps = processSleepCount(program);
                toTerminal("\x1b[8;25;" + std::to_string(cols) + "t");
                ASSERT_TRUE(settled(program, sleeps)) << where;
            }
            const std::vector<std::string> whole = printedRows();
            ASSERT_EQ(updated.size(), 25u) << where;
            for (size_t row = 0; row < updated.size(); ++row) {
                const std::vector<std::string> u = printedCells(updated[row]), w = printedCells(whole.at(row));
                for (size_t col = 0; col < std::max(u.size(), w.size()); ++col)
                    ASSERT_EQ(col < u.size() ? u[col] : "(end)", col < w.size() ? w[col] : "(end)")
                        << where << ", row " << row << ", column " << col << " after the update and drawn whole\n"
                        << testing::PrintToString(updated[row]) << "\n" << testing::PrintToString(whole[row]);
            }
        }
        const long sleeps = processSleepCount(program);
        press("<Esc>");
        ASSERT_TRUE(settled(program, sleeps));
        if (processSleepCount(program) >= 0) press("n");   // the typing script's edit
        ASSERT_TRUE(waitFor([&] { return waitpid(xterm, nullptr, WNOHANG) == xterm; })) << "xterm did not end";
        xterm = -1;
    }
}
