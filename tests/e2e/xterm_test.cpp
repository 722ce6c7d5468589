// talvo2 in a real xterm under Xvfb, typed at through XTEST (xdotool), its output read from
// xterm's own log. Left to its defaults xterm sends Alt-x as "ø" (eightBitInput): the program
// must turn on meta-sends-escape and give the user's setting back. With allowWindowOps, as a
// user who lets programs size the window has it, a 70x20 window is raised to 80x25 and given
// back its size at the end.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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
#include "e2e/x_display.hpp"

extern char** environ;

namespace {

// Before and after talvo2 the script asks xterm for mode 1036 (DECRQM: CSI ? 1036 ; 1 $ y set,
// 2 reset) and records the window size; after it, it waits up to 5 s for the window to shrink.
const char* const kSessionScript = R"sh(log="$1"; shift
query() { stty raw -echo min 0 time 50; printf '\033[?1036$p'; dd bs=1 count=11 2>/dev/null > "$log/$1"; stty sane; }
tty > "$log/tty.tmp" && mv "$log/tty.tmp" "$log/tty"
query mode-before
before=$(stty size)
"$@"; echo $? > "$log/exit.tmp"
i=0; while [ "$(stty size)" != "$before" ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
stty size > "$log/size-after"
query mode-after
mv "$log/exit.tmp" "$log/exit"
)sh";

class RealXterm : public E2ETest {
protected:
    void SetUp() override
    {
        E2ETest::SetUp();
        for (const char* tool : {"Xvfb", "xterm", "xdotool"})
            if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed (scripts/test installs xvfb, xterm, xdotool)";
        xvfb = startXvfb(display);
        if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
    }

    void TearDown() override
    {
        stopProcess(xterm);
        stopProcess(xvfb);
        E2ETest::TearDown();
    }

    std::vector<std::string> xEnvironment() const { return ::xEnvironment(display, home, configHome); }

    // xdotool's output, trailing line break dropped.
    std::string xdotool(const std::vector<std::string>& args)
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return {};
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_t pid = spawnProcess(argv, xEnvironment(), fds[1]);
        close(fds[1]);
        std::string out;
        char buffer[256];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
        close(fds[0]);
        if (pid > 0) waitpid(pid, nullptr, 0);
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    std::string display;
    pid_t xvfb = -1, xterm = -1;
};

std::string sizeOf(const std::string& tty)
{
    std::string out;
    if (FILE* p = popen(("stty -F " + tty + " size 2>&1").c_str(), "r")) {
        char buffer[64];
        while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace

TEST_F(RealXterm, AltKeysWorkAndTheTerminalIsGivenBackAsItWas)
{
    struct Case {
        std::string name;
        std::vector<std::string> resources;   // the user's own xterm settings
        std::string mode;                     // DECRQM's answer for 1036, before and after
    };
    const std::vector<Case> cases{
        {"xterm's defaults", {}, "\x1b[?1036;2$y"},
        {"meta sends escape set by the user", {"-xrm", "XTerm*metaSendsEscape: true"}, "\x1b[?1036;1$y"},
    };
    const std::string session = makeScript("session", kSessionScript);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = "case" + std::to_string(&c - cases.data());
        makeDir(dir);
        writeFile(dir + "/a.txt");
        const std::string logDir = records + "/" + dir, log = logDir + "/xterm.log";
        ASSERT_EQ(mkdir(logDir.c_str(), 0755), 0) << strerror(errno);
        std::vector<std::string> argv{"xterm", "-xrm", "XTerm*allowWindowOps: true", "-geometry", "70x20",
                                      "-l", "-lf", log};
        argv.insert(argv.end(), c.resources.begin(), c.resources.end());
        for (const std::string& a : {std::string("-e"), session, logDir, std::string("sh"), std::string("-c"),
                                     "cd \"" + at(dir) + "\" && exec " TALVO2_BINARY " /Q"})
            argv.push_back(a);
        xterm = spawnProcess(argv, xEnvironment());
        ASSERT_GT(xterm, 0);

        ASSERT_TRUE(waitFor([&] { return !slurp(logDir + "/tty").empty(); })) << "xterm did not run the session";
        const std::string tty = rtrim(slurp(logDir + "/tty"));
        ASSERT_TRUE(waitFor([&] { return sizeOf(tty) == "25 80" && slurp(log).find("a.txt") != std::string::npos; }))
            << "the window raised and the list drawn; size " << sizeOf(tty);
        const std::string window = xdotool({"search", "--sync", "--class", "xterm"});
        ASSERT_FALSE(window.empty());
        xdotool({"windowfocus", "--sync", window.substr(0, window.find('\n'))});

        xdotool({"key", "Down"});   // a.txt
        // UTF-8 from xterm: a character, not a meta key. xdotool maps a spare key to é for the
        // moment of typing; an xterm that has not seen the new map yet types nothing, so it is
        // typed again until it shows.
        ASSERT_TRUE(waitFor([&] {
            xdotool({"type", "é"});
            return waitFor([&] { return slurp(log).find("\xc3\xa9") != std::string::npos; }, 3000);
        }));
        xdotool({"key", "alt+x"});   // ESC x with meta sending escape; "ø" typed without
        ASSERT_TRUE(waitFor([&] { return slurp(log).find("Save before exit") != std::string::npos; }))
            << "Alt-X did not ask to save; the screen's bytes:\n" << testing::PrintToString(slurp(log));
        xdotool({"key", "y"});
        ASSERT_TRUE(waitFor([&] { return !slurp(logDir + "/exit").empty(); })) << "the program did not end";

        EXPECT_EQ(rtrim(slurp(logDir + "/exit")), "0");
        const std::string saved = readFile(dir + "/DESCRIPT.ION");
        const size_t text = saved.find("a.txt \xc3\xa9");
        EXPECT_TRUE(text != std::string::npos && saved.ends_with("\xc3\xa9\r\n") &&
                    saved.find_first_not_of("\xc3\xa9", text + 6) == saved.size() - 2)
            << "a.txt described with é alone: " << saved;
        EXPECT_EQ(slurp(logDir + "/mode-before"), c.mode);
        EXPECT_EQ(slurp(logDir + "/mode-after"), c.mode) << "the user's setting given back";
        EXPECT_EQ(rtrim(slurp(logDir + "/size-after")), "20 70");
        const std::string out = slurp(log);
        EXPECT_EQ(modeWords(out, "1036"), "shr");
        const size_t raise = out.find("\x1b[8;25;80t"), back = out.find("\x1b[8;20;70t");
        EXPECT_NE(raise, std::string::npos);
        EXPECT_NE(back, std::string::npos);
        EXPECT_LT(raise, back);
        EXPECT_EQ(out.find("\x1b[?1034h"), std::string::npos);
        stopProcess(xterm);
    }
}
