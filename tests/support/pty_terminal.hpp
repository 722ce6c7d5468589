// End-to-end harness: a program in a pseudo terminal whose output drives a real terminal
// emulator (libvterm), typed at with the bytes xterm sends, its screen read back as text,
// colours and PC attributes.
//
//   PtyTerminal t({TALVO2_BINARY}, {.env = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config"},
//                                    .workingDirectory = dir});
//   ASSERT_TRUE(t.waitForText("a.txt"));        // a file the test made in dir
//   t.type("<Down><Enter>new text<Enter>");     // next row, describe it
//   ASSERT_TRUE(t.waitForRowText(2, "new text"));
//   EXPECT_EQ(t.pcAttribute(2, 0), 0x70);
//   t.sendKey("<Esc>");
//   ASSERT_TRUE(t.waitForExit());
//   EXPECT_EQ(t.exitCode(), 0);
//   EXPECT_TRUE(t.lineModeAndEcho());           // the terminal was given back cooked
//
// Rules of use:
// - The screen is what the program had written as of the last pump. Every wait pumps; so do
//   send, sendKey and type. Read the screen only after a wait for something the program draws
//   last, never after a fixed sleep.
// - Waits return a testing::AssertionResult whose failure message shows what was awaited and
//   the whole screen: ASSERT_TRUE(t.waitForText("x")). A wait ends early with a failure once
//   the program has ended and closed the terminal, as nothing can change any more.
// - Key names (pty_key_sequences.hpp): <Up> <C-PgUp> <A-x> <F1>..<F12> <Esc> <Enter> <BS> ...
//   The cursor keys follow the program's cursor key mode as xterm does: ESC [ A normally,
//   ESC O A after the program sent DECCKM (ncurses' keypad mode). After every <Esc> the harness
//   waits 60 ms, reading output meanwhile, so the program sees a lone ESC and not the start of
//   a sequence glued to the next key. An unknown key name fails the test (ADD_FAILURE).
// - The child inherits the test's environment without the test terminal's own variables
//   (TERM, LANG, LC_*, COLUMNS, LINES, TMUX ...; see childEnvironment), gets TERM from the
//   options and LANG=C.UTF-8, then options.env. Give it its own HOME and XDG_CONFIG_HOME
//   (mkdtemp) so it never reads or writes the developer's files.
// - Colours (pty_screen.hpp) are the palette indices the program sent; bold does not brighten.
// - exited(), exitCode() and termSignal() tell what the last wait saw: use waitForExit.
// - The destructor SIGKILLs a program still running, with its process group. A PtyTerminal
//   cannot be copied or moved (libvterm holds its address); keep it in the test or a fixture.
#pragma once
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "support/pty_key_sequences.hpp"
#include "support/pty_process.hpp"
#include "support/pty_screen.hpp"

// Every field has an initialiser, so designated initialisers ({.env = ...}) stay warning-free.
struct TerminalOptions {
    int rows = 25;
    int cols = 80;
    std::string term = "xterm-256color";   // empty: TERM unset
    std::vector<std::string> env = {};     // "NAME=VALUE" sets, a bare "NAME" unsets; applied last
    std::string workingDirectory = {};     // empty: the test's own
    bool honourResizeRequests = false;     // obey CSI 8;rows;cols t, as xterm with allowWindowOps
    bool latin1 = false;                   // an ISO 8859-1 terminal: output bytes 0xA0-0xFF are its characters
    bool holdStatusAnswers = false;        // answers to CSI 5 n wait for answerHeldStatus, as behind a slow link
};

// How often a process has gone to sleep (its voluntary context switches); -1 once it is gone.
long processSleepCount(pid_t pid);

// Whether a process took what was sent once processSleepCount gave sleepsBefore and now waits
// for more: it slept again since and sleeps in a poll without a timeout, at the same count on
// two looks in a row with no output between them.
class SettleWatch {
public:
    SettleWatch(pid_t pid, long sleepsBefore) : pid_(pid), before_(sleepsBefore) {}
    // One look; outputCame: output arrived since the last one.
    bool settled(bool outputCame);

private:
    pid_t pid_;
    long before_;
    long settledAt_ = -1;
};

class PtyTerminal {
public:
    explicit PtyTerminal(std::vector<std::string> argv, TerminalOptions options = {});
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    // Empty when the program started; otherwise why not (it then ends with code 127).
    const std::string& startError() const { return process_.startError(); }

    // Input. Each returns false when the bytes could not all be written: the program ended,
    // or it read nothing for 5 s while the pty's input buffer was full.
    bool send(std::string_view bytes);
    bool sendKey(std::string_view keyName);   // "<Down>" or "Down"
    bool type(std::string_view script);       // "abc<Down><F2>"; "<<" is a literal '<'
    // The mouse through the emulator: it reports only what the program asked for (modes
    // 1000/1002, SGR form with 1006). False when it sent nothing: reports are off.
    bool click(int row, int col);             // left button pressed and released at a cell
    bool wheel(int row, int col, bool up);

    // Waiting, reading output all the while.
    testing::AssertionResult waitForText(std::string_view utf8, int timeoutMs = 5000);      // on any one row
    testing::AssertionResult waitForRowText(int row, std::string_view utf8, int timeoutMs = 5000);
    testing::AssertionResult waitForTextGone(std::string_view utf8, int timeoutMs = 5000);  // on no row
    testing::AssertionResult waitUntil(const std::function<bool()>& predicate, int timeoutMs = 5000,
                                       std::string_view what = "condition");
    // Until no output has come for quietMs: for checking that something does NOT appear.
    testing::AssertionResult waitForQuiet(int quietMs = 200, int timeoutMs = 5000);
    // How often the program has gone to sleep so far (its voluntary context switches).
    long sleepCount() const;
    // Waits until the program took what was sent after sleepCount() gave sleepsBefore and
    // sleeps waiting for more: it slept again since, it sleeps in a poll without a timeout
    // twice in a row, and all its output is read. No guess at how long a loaded machine takes.
    testing::AssertionResult waitForSettled(long sleepsBefore, int timeoutMs = 20000);
    // The same for another process on the terminal (the program inside a multiplexer that
    // runs as pid()); then waitForIdle on the multiplexer, which draws what it wrote.
    testing::AssertionResult waitForSettled(pid_t program, long sleepsBefore, int timeoutMs = 20000);
    // Until the process sleeps without waking and all output is read, seen twice 20 ms apart.
    testing::AssertionResult waitForIdle(pid_t process, int timeoutMs = 20000);
    // Until the program has ended and its remaining output is on the screen.
    testing::AssertionResult waitForExit(int timeoutMs = 5000);
    // Reads the output available now, and goes on reading for ms milliseconds.
    void pump(int ms = 0);

    bool exited() const { return process_.exited(); }
    int exitCode() const { return process_.exitCode(); }     // -1 while running or after a signal
    int termSignal() const { return process_.termSignal(); } // 0 while running or after a normal exit
    bool sendSignal(int signo) { return process_.sendSignal(signo); }

    // The screen.
    int rows() const { return screen_.rows(); }
    int cols() const { return screen_.cols(); }
    std::string rowText(int row) const { return screen_.rowText(row); }   // trailing blanks dropped
    std::string text(int row, int col, int count) const { return screen_.text(row, col, count); }
    std::vector<std::string> screenText() const;                         // every row, as rowText
    // Rows numbered, with the cursor and modes: for failure messages.
    std::string screenDump() const;
    char32_t cellChar(int row, int col) const { return screen_.cellChar(row, col); }  // 0 on a wide char's right half
    int cellWidth(int row, int col) const { return screen_.cellWidth(row, col); }
    CellColors cellColors(int row, int col) const { return screen_.cellColors(row, col); }
    int pcAttribute(int row, int col) const { return pcAttributeOf(cellColors(row, col)); }  // -1: no PC equivalent
    // One letter per cell of the row for its PC attribute, from letters; unknown where an
    // attribute has no letter. A snapshot row beside rowText: {{0x1F, 'n'}, {0x70, 's'}}.
    std::string attributeRow(int row, const std::map<int, char>& letters, char unknown = '?') const;
    std::pair<int, int> cursor() const { return screen_.cursor(); }      // row, col
    bool cursorVisible() const { return screen_.properties().cursorVisible; }
    TerminalCursorShape cursorShape() const { return screen_.properties().cursorShape; }
    bool cursorBlink() const { return screen_.properties().cursorBlink; }
    bool altScreen() const { return screen_.properties().altScreen; }
    bool mouseReports() const { return screen_.properties().mouseReports; }
    int bellCount() const { return screen_.properties().bellCount; }

    // The held answers to status requests (holdStatusAnswers) go to the program; how many went.
    int answerHeldStatus();
    // Status requests (CSI 5 n) the program sent since the start.
    int statusRequests() const { return statusRequests_; }

    // A new window size for the emulator and the pty; the program gets SIGWINCH.
    void resize(int rows, int cols);

    // Output accounting since the start or the last resetByteCount.
    size_t bytesReceived() const { return output_.size(); }
    const std::string& rawOutput() const { return output_; }
    void resetByteCount() { output_.clear(); }

    int masterFd() const { return process_.masterFd(); }
    pid_t pid() const { return process_.pid(); }
    // The pty's termios ("icanon echo ..." with '-' for clear flags); readable after the end too.
    std::string termiosState() const { return process_.termiosState(); }
    bool lineModeAndEcho() const { return process_.lineModeAndEcho(); }

private:
    bool readAvailable();
    bool waitForOutput(int timeoutMs);
    void answerTerminal();
    bool outputOver();
    testing::AssertionResult failure(std::string_view what, int timeoutMs, bool ended) const;

    TerminalOptions options_;
    PtyScreen screen_;
    PtyProcess process_;
    std::string output_;
    bool outputClosed_ = false;
    std::string heldAnswers_;
    int statusRequests_ = 0;
    std::string requestTail_;   // the end of the last read, where a request may begin
};
