// What the user sees through the real terminals in between: tmux and GNU screen keep their own
// copy of the screen built from the program's updates (save and restore of the cursor with its
// colours, repeats, scrolls inside a region, inserts and deletes, erases with the background)
// and draw it on the outer terminal. After each key of recorded key scripts that copy must show
// what a whole redraw shows: a resize of the window and back makes the program draw every cell
// and the multiplexer draw its whole copy again.
#include <filesystem>
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include "e2e/e2e_fixture.hpp"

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

testing::AssertionResult sameScreen(const ShownScreen& updated, const ShownScreen& whole, int cols) {
    for (size_t i = 0; i < updated.cells.size(); ++i) {
        const ShownCell &u = updated.cells[i], &w = whole.cells[i];
        if (u == w || (u.glyph == 0 && w.glyph == 0)) continue;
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

// The process running this program with this working directory; 0 when there is none.
pid_t processIn(const std::string& program, const std::string& directory) {
    const std::filesystem::path exe = std::filesystem::canonical(program);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code ignored;
        if (std::filesystem::read_symlink(entry.path() / "exe", ignored) == exe &&
            std::filesystem::read_symlink(entry.path() / "cwd", ignored) == directory)
            return std::stoi(name);
    }
    return 0;
}

pid_t parentOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("PPid:", 0) == 0) return std::stoi(line.substr(5));
    return 0;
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
    std::string program;     // "tmux" or "screen"
    std::string innerTerm;   // TERM inside it
    const char* locale;
};

struct Script {
    const char* name;
    std::string before;              // typed at once, not compared
    std::vector<std::string> keys;   // each compared
    bool lastOnly = false;           // the keys one by one, only the last compared
};

// The scripts of render_writes_test.cpp's whole-redraw comparison.
std::vector<Script> recordedScripts() {
    std::string toTheEdge;
    for (int i = 0; i < 22; ++i) toTheEdge += "<Down>";
    std::vector<Script> scripts{
        {"moves in the list", "", {"<Down>", "<Down>", "<Up>", "<End>", "<Home>"}},
        {"down past the window's edge", toTheEdge, {"<Down>", "<Down>", "<Up>"}},
        {"typing and Backspace", "<Down><Down>",
         {"x", "y", "\xC3\xA9", "<BS>", "<Left>", "<Del>", "<End>", "z", "<Ins>", "<Home>", "Q"}},
        {"pages and the help window", "", {"<PgDn>", "<Down>", "<PgUp>", "<F1>", "<Esc>"}},
    };
    std::vector<std::string> oneByOne{"<Down>", "<Down>", "x", "y", "<BS>", "<Left>", "z", "<Down>", "<Up>", "w", "<BS>"};
    for (int i = 0; i < 24; ++i) oneByOne.push_back(i % 8 == 7 ? "q" : "<Down>");
    for (const char* key : {"<Up>", "<Right>", "<BS>", "<Home>", "<Down>"}) oneByOne.push_back(key);
    scripts.push_back({"typing, moves and scrolls, one update on another", "", oneByOne, true});
    return scripts;
}

class RealTerminalsRender : public E2ETest, public testing::WithParamInterface<Multiplexer> {
protected:
    // The multiplexer's server leaves the terminal's process group: a test that fails ends it.
    void TearDown() override {
        for (const auto& [pid, began] : servers_)
            if (startTime(pid) == began) kill(pid, SIGKILL);
        E2ETest::TearDown();
    }

    void endAtTearDown(pid_t pid) { servers_.emplace_back(pid, startTime(pid)); }

    void makeDescribedDirectory() {
        makeDir("d");
        std::string descriptions;
        for (int i = 0; i < 40; ++i) {
            const std::string name = "file" + std::to_string(100 + i) + ".txt";
            writeFile("d/" + name, "x");
            descriptions += name + " About " + name + (i % 3 ? ", a description of." : " \xE2\x95\x90 frame") + "\r\n";
        }
        writeFile("d/DESCRIPT.ION", descriptions);
    }

    // Status line off, private sockets, no user or system start files, a lone Esc passed on soon. The
    // locale is the program's; the multiplexer stays in UTF-8 as the outer terminal is.
    std::vector<std::string> wrapper(const Multiplexer& m) {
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

    // GNU screen holds a lone Esc from its terminal until the next key comes (its key map waits
    // for the rest of a sequence), so an Esc goes in through its stuff command.
    void press(PtyTerminal& t, const Multiplexer& m, const std::string& keys) {
        if (m.program != "screen" || keys != "<Esc>") {
            t.type(keys);
            return;
        }
        const std::string stuff = "SCREENDIR='" + sockets() + "' screen -S render -X stuff \"$(printf '\\033')\"";
        ASSERT_EQ(std::system(stuff.c_str()), 0) << stuff;
    }

    std::string sockets() const { return base + "/screens"; }

private:
    std::vector<std::pair<pid_t, long long>> servers_;
};

void PrintTo(const Multiplexer& m, std::ostream* out) { *out << m.name; }

}  // namespace

TEST_P(RealTerminalsRender, EachKeysUpdateShowsWhatAWholeRedrawShows) {
    const Multiplexer& m = GetParam();
    if (std::system(("command -v " + m.program + " >/dev/null 2>&1").c_str()) != 0) {
        GTEST_SKIP() << m.program << " is not installed (scripts/test installs it)";
    }
    ASSERT_EQ(mkdir(sockets().c_str(), 0700), 0);
    makeDescribedDirectory();
    for (const Script& script : recordedScripts()) {
        auto t = start({.directory = "d",
                        .env = {"SCREENDIR=" + sockets(), "SYSSCREENRC=/dev/null"},
                        .wrapper = wrapper(m)});
        ASSERT_TRUE(waitForList(*t, 20000)) << script.name;
        pid_t program = 0;
        ASSERT_TRUE(t->waitUntil([&] { return (program = processIn(TALVO2_BINARY, at("d"))) > 0; }, 20000,
                                 "talvo2 inside " + m.program));
        const pid_t multiplexer = parentOf(program);
        endAtTearDown(multiplexer);
        // The program waiting for a key and the multiplexer done drawing what it wrote.
        auto settle = [&](long sleepsBefore) -> testing::AssertionResult {
            if (testing::AssertionResult settled = t->waitForSettled(program, sleepsBefore); !settled) return settled;
            return t->waitForIdle(multiplexer);
        };
        if (!script.before.empty()) {
            const long sleeps = t->sleepCount(program);
            t->type(script.before);
            ASSERT_TRUE(settle(sleeps)) << script.name;
        }
        for (size_t i = 0; i < script.keys.size(); ++i) {
            const std::string where = std::string(script.name) + ", key " + std::to_string(i) + " " + script.keys[i];
            long sleeps = t->sleepCount(program);
            press(*t, m, script.keys[i]);
            ASSERT_TRUE(settle(sleeps)) << where;
            if (script.lastOnly && i + 1 < script.keys.size()) continue;
            const ShownScreen updated = shownScreen(*t);
            for (const int cols : {81, 80}) {
                sleeps = t->sleepCount(program);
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
                    Multiplexer{"ScreenInScreenUtf8", "screen", "screen", "C.UTF-8"},
                    Multiplexer{"ScreenInScreen256colorUtf8", "screen", "screen-256color", "C.UTF-8"},
                    Multiplexer{"ScreenInScreenC", "screen", "screen", "C"}),
    [](const testing::TestParamInfo<Multiplexer>& info) { return std::string(info.param.name); });
