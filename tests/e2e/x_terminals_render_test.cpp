// talvo2 in rxvt-unicode, st and a VTE terminal (sakura) under Xvfb, typed at through XTEST
// (xdotool), each under its own TERM and under TERM=xterm-256color. None of them prints its
// screen back with its colours, so the window is what is compared: after each key of the
// recorded scripts a screenshot of it (xwd) must be pixel-identical with one taken after a
// resize of the window and back has made the program draw every cell. The same terminals must
// hand over Esc, an Alt letter, F1 and a mouse click as those keys.
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include "e2e/e2e_fixture.hpp"
#include "e2e/recorded_scripts.hpp"
#include "e2e/x_display.hpp"

namespace {

struct XTerminal {
    const char* name;
    std::vector<std::string> command;   // the terminal, up to the program it runs
    std::string ownTerm;                // the TERM it sets
    std::string term;                   // the TERM the program runs with
    bool needsSessionBus = false;       // a GTK application: it will not start without one
};

void PrintTo(const XTerminal& x, std::ostream* out) { *out << x.name; }

// A window's picture as xwd writes it: a header of big-endian 32-bit fields, a colour map,
// then the rows of pixels.
struct Picture {
    int width = 0, height = 0, bytesPerLine = 0;
    std::string pixels;
    bool operator==(const Picture&) const = default;
};

void PrintTo(const Picture& p, std::ostream* out) { *out << p.width << "x" << p.height << " pixels"; }

Picture readXwd(const std::string& bytes)
{
    auto field = [&](size_t i) -> uint32_t {
        uint32_t value = 0;
        for (size_t b = 0; b < 4; ++b) value = value << 8 | static_cast<unsigned char>(bytes[4 * i + b]);
        return value;
    };
    Picture picture;
    if (bytes.size() < 100) return picture;
    picture.width = static_cast<int>(field(4));
    picture.height = static_cast<int>(field(5));
    picture.bytesPerLine = static_cast<int>(field(12));
    const size_t start = field(0) + field(19) * 12;   // the header, then 12 bytes a colour
    if (start < bytes.size()) picture.pixels = bytes.substr(start);
    return picture;
}

// Where two pictures of an 80 x 25 window first differ, as a pixel and as a cell.
std::string firstDifference(const Picture& a, const Picture& b)
{
    if (a.width != b.width || a.height != b.height)
        return std::to_string(a.width) + "x" + std::to_string(a.height) + " against " + std::to_string(b.width) +
               "x" + std::to_string(b.height) + " pixels";
    size_t at = 0;
    while (at < std::min(a.pixels.size(), b.pixels.size()) && a.pixels[at] == b.pixels[at]) ++at;
    const int y = static_cast<int>(at) / std::max(a.bytesPerLine, 1);
    const int x = static_cast<int>(at) % std::max(a.bytesPerLine, 1) * a.width / std::max(a.bytesPerLine, 1);
    return "pixel " + std::to_string(x) + "," + std::to_string(y) + " (about row " +
           std::to_string(y * 25 / std::max(a.height, 1)) + ", column " + std::to_string(x * 80 / std::max(a.width, 1)) +
           ")";
}

// Rows and columns of a terminal device, as "25 80".
std::string sizeOf(const std::string& tty)
{
    const int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    winsize size{};
    const bool known = fd >= 0 && ioctl(fd, TIOCGWINSZ, &size) == 0;
    if (fd >= 0) close(fd);
    return known ? std::to_string(size.ws_row) + " " + std::to_string(size.ws_col) : "unknown";
}

bool asleep(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("State:", 0) == 0) return line.find('S', 6) != std::string::npos;
    return false;
}

// Records the terminal's device and its own TERM, reads lines until one holds é (the test types
// it until it comes through: a terminal just started may lose the first character beyond ASCII
// while it sets up its input method), then runs the program in d under the TERM given.
const char* const kSessionScript = R"sh(records="$1" directory="$2" term="$3"
tty > "$records/tty"
echo "$TERM" > "$records/own-term"
stty -echo
while IFS= read -r line; do case "$line" in *é*) break ;; esac; done
stty echo
cd "$directory" && exec env TERM="$term" "$4" /Q
)sh";

class XTerminalsRender : public RecordedScripts, public testing::WithParamInterface<XTerminal> {
protected:
    void SetUp() override
    {
        RecordedScripts::SetUp();
        const XTerminal& x = GetParam();
        std::vector<std::string> tools{"Xvfb", "xdotool", "xwd", "setxkbmap", x.command.front()};
        if (x.needsSessionBus) tools.push_back("dbus-daemon");
        for (const std::string& tool : tools)
            if (!onPath(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/test installs xvfb, xdotool, x11-apps, "
                             << "x11-xkb-utils, rxvt-unicode, stterm, sakura, dbus-daemon)";
        xvfb = startXvfb(display);
        if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
        environment = xEnvironment(display, home, configHome);
        // The Canadian French keyboard: é on a key of its own, the letters where US has them. A
        // key mapped only for the moment of typing, as xdotool does for a character the map
        // lacks, is not seen by every terminal, nor is AltGr held by XTEST every time.
        const pid_t keyboard = spawnProcess({"setxkbmap", "-display", display, "-layout", "ca"}, environment);
        int status = -1;
        ASSERT_TRUE(keyboard > 0 && waitpid(keyboard, &status, 0) == keyboard && status == 0) << "setxkbmap failed";
        if (x.needsSessionBus) startSessionBus();
        // Glyphs without antialiasing: a glyph drawn again over itself (st redraws the cell the
        // cursor leaves) blends its edge pixels with its own, a few levels off. A small font
        // keeps the pictures small; a cursor that does not blink keeps two of one screen alike.
        std::filesystem::create_directories(configHome + "/fontconfig");
        std::ofstream(configHome + "/fontconfig/fonts.conf")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
               "<match target=\"font\"><edit name=\"antialias\" mode=\"assign\"><bool>false</bool></edit></match>\n"
               "</fontconfig>\n";
        std::filesystem::create_directories(configHome + "/sakura");
        std::ofstream(configHome + "/sakura/sakura.conf")
            << "[sakura]\nfont=DejaVu Sans Mono 8\nblinking_cursor=No\nscrollbar=false\n";
        makeDescribedDirectory();
        session = makeScript("session", kSessionScript);
    }

    void TearDown() override
    {
        stopProcess(terminal);
        stopProcess(bus);
        stopProcess(xvfb);
        RecordedScripts::TearDown();
    }

    // A private session bus for the GTK terminal, its address in the environment.
    void startSessionBus()
    {
        const std::string socket = base + "/bus";
        bus = spawnProcess({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + socket},
                           environment);
        ASSERT_TRUE(waitFor([&] { return access(socket.c_str(), F_OK) == 0; })) << "dbus-daemon did not start";
        environment.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + socket);
        environment.push_back("NO_AT_BRIDGE=1");
    }

    // xdotool's output, trailing line break dropped.
    std::string xdotool(const std::vector<std::string>& args)
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return {};
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        const pid_t pid = spawnProcess(argv, environment, fds[1]);
        close(fds[1]);
        std::string out;
        char buffer[256];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
        close(fds[0]);
        if (pid > 0) waitpid(pid, nullptr, 0);
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    // The terminal running the program in d, its window focused; false when one did not come.
    testing::AssertionResult open()
    {
        const std::string ttyFile = records + "/tty";
        unlink(ttyFile.c_str());
        std::vector<std::string> argv = GetParam().command;
        for (const std::string& a : {session, records, at("d"), GetParam().term, std::string(TALVO2_BINARY)})
            argv.push_back(a);
        terminal = spawnProcess(argv, environment);
        if (terminal <= 0) return testing::AssertionFailure() << GetParam().command.front() << " did not start";
        window = xdotool({"search", "--sync", "--onlyvisible", "--pid", std::to_string(terminal)});
        window = window.substr(0, window.find('\n'));
        if (window.empty()) return testing::AssertionFailure() << "no window of the terminal";
        xdotool({"windowfocus", "--sync", window});
        std::istringstream geometry(xdotool({"getwindowgeometry", "--shell", window}));
        for (std::string line; std::getline(geometry, line);) {
            if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
            if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
        }
        if (!waitFor([&] { return !slurp(ttyFile).empty(); })) return testing::AssertionFailure() << "no session";
        tty = rtrim(slurp(ttyFile));
        const bool warm = waitFor([&] {
            if ((program = processIn(TALVO2_BINARY, at("d"))) > 0) return true;
            press("\xC3\xA9");
            xdotool({"key", "Return"});
            return waitFor([&] { return (program = processIn(TALVO2_BINARY, at("d"))) > 0; }, 2000);
        });
        if (!warm) return testing::AssertionFailure() << "é did not come through, or talvo2 did not start";
        return drawn(-1, "the first frame");
    }

    // The program took what came after it had slept sleepsBefore times and waits for more, and
    // the terminal has drawn it: asleep at the same count on three looks 20 ms apart, longer
    // than a terminal gathers output before it draws (st up to 33 ms).
    testing::AssertionResult drawn(long sleepsBefore, const std::string& what)
    {
        SettleWatch watch(program, sleepsBefore);
        if (!waitFor([&] { return processSleepCount(program) < 0 || watch.settled(false); }))
            return testing::AssertionFailure() << what << ": the program did not settle";
        long idleAt = -1;
        int seen = 0;
        if (!waitFor([&] {
                const long sleeps = asleep(terminal) ? processSleepCount(terminal) : -2;
                seen = sleeps == idleAt ? seen + 1 : 0;
                idleAt = sleeps;
                if (seen < 2) usleep(20000);
                return seen >= 2;
            }))
            return testing::AssertionFailure() << what << ": the terminal did not settle";
        return testing::AssertionSuccess();
    }

    void press(const std::string& keys)
    {
        std::vector<std::string> args{"key"};
        for (const std::string& name : xKeyNames(keys, "eacute")) args.push_back(name);
        xdotool(args);
    }

    testing::AssertionResult pressAndWait(const std::string& keys)
    {
        const long sleeps = processSleepCount(program);
        press(keys);
        return drawn(sleeps, keys);
    }

    Picture picture(const std::string& name = "window")
    {
        const std::string file = records + "/" + name + ".xwd";
        const pid_t pid = spawnProcess({"xwd", "-silent", "-id", window, "-out", file}, environment);
        if (pid > 0) waitpid(pid, nullptr, 0);
        return readXwd(slurp(file));
    }

    // A picture that a second one taken after it agrees with.
    Picture steadyPicture(const std::string& name = "window")
    {
        Picture last = picture(name), now;
        waitFor([&] {
            now = picture(name);
            if (now == last) return true;
            last = now;
            return false;
        });
        return now;
    }

    // The window one column wider and back: the program draws every cell, the terminal too.
    testing::AssertionResult redrawnWhole()
    {
        for (const auto& [pixels, columns] : {std::pair{width + (width + 79) / 80, "81"}, {width, "80"}}) {
            const long sleeps = processSleepCount(program);
            xdotool({"windowsize", window, std::to_string(pixels), std::to_string(height)});
            if (!waitFor([&] { return sizeOf(tty) == std::string("25 ") + columns; }))
                return testing::AssertionFailure() << "the window did not become " << columns << " columns wide";
            if (testing::AssertionResult done = drawn(sleeps, std::string("resized to ") + columns); !done) return done;
        }
        return testing::AssertionSuccess();
    }

    testing::AssertionResult closed()
    {
        const long sleeps = processSleepCount(program);
        press("<Esc>");
        if (!drawn(sleeps, "Esc")) return testing::AssertionFailure() << "Esc";
        if (processSleepCount(program) >= 0) press("n");   // the typing script's edit
        if (!waitFor([&] { return waitpid(terminal, nullptr, WNOHANG) == terminal; }))
            return testing::AssertionFailure() << "the terminal did not end with the program";
        terminal = -1;
        return testing::AssertionSuccess();
    }

    std::string display, tty, session, window;
    std::vector<std::string> environment;
    pid_t xvfb = -1, bus = -1, terminal = -1, program = 0;
    int width = 0, height = 0;
};

}  // namespace

TEST_P(XTerminalsRender, EachKeysUpdateShowsWhatAWholeRedrawShows)
{
    for (const RecordedScript& script : recordedScripts()) {
        SCOPED_TRACE(script.name);
        ASSERT_TRUE(open());
        EXPECT_EQ(rtrim(slurp(records + "/own-term")), GetParam().ownTerm) << "the terminal's own TERM";
        if (!script.before.empty()) {
            ASSERT_TRUE(pressAndWait(script.before));
        }
        for (size_t i = 0; i < script.keys.size(); ++i) {
            const std::string where = "key " + std::to_string(i) + " " + script.keys[i];
            ASSERT_TRUE(pressAndWait(script.keys[i])) << where;
            if (script.lastOnly && i + 1 < script.keys.size()) continue;
            const Picture updated = steadyPicture("updated");
            ASSERT_TRUE(redrawnWhole()) << where;
            const Picture whole = steadyPicture("whole");
            ASSERT_FALSE(updated.pixels.empty()) << where << ": no picture of the window";
            if (updated != whole) {
                FAIL() << where << ": the window after the update and drawn whole differ first at "
                       << firstDifference(updated, whole);
            }
        }
        ASSERT_TRUE(closed());
    }
}

// A click in a description places the cursor there; F1 opens the help window, which Esc
// closes; F2 saves; Alt-I writes the INI file; a lone Esc ends.
TEST_P(XTerminalsRender, EscAltF1AndAClickArriveAsThemselves)
{
    ASSERT_TRUE(open());
    const int row = 4, col = 29;   // file101.txt, "About |file101.txt"
    const long sleeps = processSleepCount(program);
    xdotool({"mousemove", "--window", window, std::to_string((2 * col + 1) * width / 160),
             std::to_string((2 * row + 1) * height / 50), "click", "1"});
    ASSERT_TRUE(drawn(sleeps, "the click"));
    ASSERT_TRUE(pressAndWait("m\xC3\xA9"));
    const Picture list = steadyPicture();
    ASSERT_TRUE(pressAndWait("<F1>"));
    const Picture help = steadyPicture();
    EXPECT_NE(help, list) << "F1 opened no window";
    ASSERT_TRUE(pressAndWait("<Esc>"));
    ASSERT_GE(processSleepCount(program), 0) << "Esc ended the program instead of closing the help window";
    EXPECT_NE(steadyPicture(), help) << "Esc did not close the help window";
    ASSERT_TRUE(pressAndWait("<F2>"));
    ASSERT_TRUE(pressAndWait("<A-i>"));
    press("<Esc>");
    ASSERT_TRUE(waitFor([&] { return waitpid(terminal, nullptr, WNOHANG) == terminal; }))
        << "a lone Esc did not end the program";
    terminal = -1;
    EXPECT_NE(readFile("d/DESCRIPT.ION").find("file101.txt About m\xC3\xA9" "file101.txt, a description of.\r\n"),
              std::string::npos)
        << testing::PrintToString(readFile("d/DESCRIPT.ION").substr(0, 200));
    EXPECT_TRUE(access((configHome + "/talvo2/talvo2.ini").c_str(), F_OK) == 0) << "Alt-I wrote no INI file";
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, XTerminalsRender,
    testing::Values(
        XTerminal{"RxvtUnicode", {"urxvt", "-geometry", "80x25", "+sb", "-e"}, "rxvt-unicode-256color",
                  "rxvt-unicode-256color"},
        XTerminal{"RxvtUnicodeAsXterm256color", {"urxvt", "-geometry", "80x25", "+sb", "-e"},
                  "rxvt-unicode-256color", "xterm-256color"},
        XTerminal{"St", {"st", "-g", "80x25", "-e"}, "st-256color", "st-256color"},
        XTerminal{"StAsXterm256color", {"st", "-g", "80x25", "-e"}, "st-256color", "xterm-256color"},
        XTerminal{"Sakura", {"sakura", "-c", "80", "-r", "25", "-e"}, "xterm-256color", "xterm-256color", true},
        XTerminal{"SakuraAsVte256color", {"sakura", "-c", "80", "-r", "25", "-e"}, "xterm-256color",
                  "vte-256color", true}),
    [](const testing::TestParamInfo<XTerminal>& info) { return std::string(info.param.name); });
