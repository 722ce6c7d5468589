/*
 * Runs a program on a pseudo terminal, feeds what it writes to an emulated screen, and lets a test
 * type at it and wait for results. No thread is started here, so the screen advances only inside
 * calls that read: readAvailable takes bytes from the master, records them, feeds the emulator and
 * has answerTerminal write the emulator's replies back. The waits repeat that read, look at the
 * screen or the process, and pause briefly in waitForOutput until a deadline. The child's end is
 * noticed by outputOver, so the exit state is as old as the last wait. For waitForSettled, take
 * sleepCount before sending the input.
 */
#include "support/pty_terminal.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWriteStallMs = 5000;     // a program that reads nothing for this long is stuck
constexpr int kEscPauseMs = 60;         // well past the ~25 ms after which a lone ESC is the Esc key

// What a terminal in ISO 8859-1 shows for the bytes, as UTF-8 for the emulator: every byte is
// the character of its value (0x80-0x9F are then C1 controls, as on such a terminal).
std::string latin1ToUtf8(std::string_view bytes)
{
    std::string out;
    for (unsigned char b : bytes) {
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else {
            // Two-byte UTF-8: the top two bits go into the lead byte, the low six into the second.
            // 0xE9 becomes 0xC3 0xA9. Each byte is converted alone, so it does not matter where a
            // read splits the output.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}
constexpr int kSliceMs = 20;            // waits look at the process this often
constexpr size_t kReadBurst = 1 << 20;  // bound one read round, so a flooding program cannot starve the test

// Whole milliseconds left, rounded down, so the last fraction of a millisecond counts as expired.
// Never negative, because poll takes a negative timeout as "wait forever".
int msUntil(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

Clock::time_point after(int ms) {
    return Clock::now() + std::chrono::milliseconds(ms);
}

// Does not tell whether fd became ready or the time ran out; callers find out by reading or
// writing afterwards.
void pollFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    while (poll(&p, 1, timeoutMs) < 0 && errno == EINTR) {}
}

std::string describeEnd(const PtyProcess& process) {
    if (!process.exited()) return "running";
    // The signal is tested first because exitCode is -1 after one, which would read as "exited
    // with code -1".
    if (process.termSignal() != 0) return "killed by signal " + std::to_string(process.termSignal());
    return "exited with code " + std::to_string(process.exitCode());
}

const char* shapeName(TerminalCursorShape shape) {
    switch (shape) {
    case TerminalCursorShape::Block: return "block";
    case TerminalCursorShape::Underline: return "underline";
    case TerminalCursorShape::Bar: return "bar";
    }
    return "?";
}

}  // namespace

// The members are initialised in the order the class declares them. options_ must stay first: the
// argument has been moved from by then, and the screen and the process both take their settings
// from options_. Both get the same rows and cols, so the emulator and the pty agree from the
// start.
PtyTerminal::PtyTerminal(std::vector<std::string> argv, TerminalOptions options)
    : options_(std::move(options)),
      screen_(options_.rows, options_.cols),
      process_(argv, childEnvironment(currentEnvironment(), options_.term, options_.env), options_.workingDirectory,
               options_.rows, options_.cols) {}

// ---- input

bool PtyTerminal::send(std::string_view bytes) {
    auto stallDeadline = after(kWriteStallMs);
    while (!bytes.empty()) {
        ssize_t n = masterFd() < 0 ? -1 : write(masterFd(), bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            // Progress restarts the clock, so the limit is on a stall and not on the whole
            // transfer; a long text to a slow reader may take longer than 5 s.
            stallDeadline = after(kWriteStallMs);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN && Clock::now() < stallDeadline) {
            // POLLIN is awaited too, so that output from the program ends the pause at once and is
            // drained by the read that follows.
            pollFor(masterFd(), POLLOUT | POLLIN, kSliceMs);
            readAvailable();  // a program blocked on its output reads no input
        } else {
            return false;
        }
    }
    readAvailable();
    return true;
}

bool PtyTerminal::sendKey(std::string_view keyName) {
    // The form of the cursor keys follows the output read so far: Up is ESC [ A, or ESC O A once
    // the emulator has seen the mode switch. Wait for the program's first drawing before sending
    // such a key.
    std::string bytes = keySequence(keyName, screen_.applicationCursorKeys());
    if (bytes.empty()) {
        ADD_FAILURE() << "unknown key name \"" << keyName << "\"";
        return false;
    }
    bool sent = send(bytes);
    // True for Esc, with or without Alt, but not for A-x, whose bytes ESC x end in x and must
    // arrive together.
    if (bytes.back() == '\x1b') pump(kEscPauseMs);
    return sent;
}

bool PtyTerminal::type(std::string_view script) {
    // The whole script is parsed before anything is sent, so a script with an error types nothing
    // at all.
    KeyScript parsed = parseKeyScript(script);
    if (!parsed.error.empty()) {
        ADD_FAILURE() << parsed.error;
        return false;
    }
    // Keys are translated one by one, and each send reads output, so a mode switch read midway
    // through the script applies to the keys after it.
    for (const KeyScriptToken& token : parsed.tokens)
        if (!(token.isKey ? sendKey(token.text) : send(token.text))) return false;
    return true;
}

bool PtyTerminal::click(int row, int col) {
    // Brings the emulator up to date with mouse modes the program has just switched on. It also
    // passes pending query answers on, so that takeReplies below yields the mouse report alone.
    pump();
    screen_.mouse(row, col, 1, true);
    screen_.mouse(row, col, 1, false);
    const std::string report = screen_.takeReplies();
    return !report.empty() && send(report);
}

bool PtyTerminal::wheel(int row, int col, bool up) {
    pump();
    // Only a press is reported: a wheel step has no release. Button 4 is up, 5 is down.
    screen_.mouse(row, col, up ? 4 : 5, true);
    const std::string report = screen_.takeReplies();
    return !report.empty() && send(report);
}

// ---- output

// Reads what the master has now; true when anything came. EIO (every slave descriptor
// closed: the program and its children are gone) closes the output for good.
bool PtyTerminal::readAvailable() {
    if (outputClosed_ || masterFd() < 0) return false;
    char buffer[65536];
    size_t got = 0;
    // Checked before each read, so a round may pass the bound by up to one buffer. What is left
    // stays in the pty for the next call.
    while (got < kReadBurst) {
        ssize_t n = read(masterFd(), buffer, sizeof buffer);
        if (n > 0) {
            std::string_view chunk(buffer, static_cast<size_t>(n));
            output_.append(chunk);
            // A request may be split between two reads: with ESC [ 5 at the end of one and n at
            // the start of the next, only the joined text contains it.
            const std::string scanned = requestTail_ + std::string(chunk);
            for (size_t at = scanned.find("\x1b[5n"); at != std::string::npos; at = scanned.find("\x1b[5n", at + 4))
                ++statusRequests_;
            // Three bytes are one less than a request, so the tail can hold the start of one but
            // never a whole one, and none is counted twice.
            requestTail_ = scanned.substr(scanned.size() - std::min<size_t>(3, scanned.size()));
            screen_.feed(options_.latin1 ? latin1ToUtf8(chunk) : std::string(chunk));
            answerTerminal();
            got += chunk.size();
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // EAGAIN only means nothing is there now; end of file or any other error ends reading
            // for the life of the object.
            if (n == 0 || errno != EAGAIN) outputClosed_ = true;
            break;
        }
    }
    return got > 0;
}

// Hands libvterm's answers to queries back to the program, and acts on a resize request.
void PtyTerminal::answerTerminal() {
    std::string replies = screen_.takeReplies();
    if (options_.holdStatusAnswers)
        for (size_t at; (at = replies.find("\x1b[0n")) != std::string::npos;) {
            heldAnswers_ += replies.substr(at, 4);
            replies.erase(at, 4);
        }
    for (std::string_view rest = replies; !rest.empty();) {
        ssize_t n = write(masterFd(), rest.data(), rest.size());
        if (n > 0) rest.remove_prefix(static_cast<size_t>(n));
        else if (!(n < 0 && errno == EINTR)) break;
    }
    // The request is fetched even when the options say to ignore it.
    if (auto request = screen_.takeResizeRequest(); request && options_.honourResizeRequests)
        resize(request->rows, request->cols);
}

int PtyTerminal::answerHeldStatus() {
    // Each held answer is the four bytes ESC [ 0 n, so 8 bytes are 2 answers.
    const int n = static_cast<int>(heldAnswers_.size() / 4);
    for (std::string_view rest = heldAnswers_; !rest.empty();) {
        ssize_t w = write(masterFd(), rest.data(), rest.size());
        if (w > 0) rest.remove_prefix(static_cast<size_t>(w));
        else if (!(w < 0 && errno == EINTR)) break;
    }
    heldAnswers_.clear();
    return n;
}

bool PtyTerminal::waitForOutput(int timeoutMs) {
    if (outputClosed_ || masterFd() < 0) {
        // Polling a closed terminal would return at once and turn the callers' loops into busy
        // ones, so this sleeps instead, for at most one slice.
        usleep(static_cast<useconds_t>(std::min(timeoutMs, kSliceMs)) * 1000);
        return false;
    }
    pollFor(masterFd(), POLLIN, timeoutMs);
    return readAvailable();
}

bool PtyTerminal::outputOver() {
    // exited() only repeats what reap has found, so reap comes first. Both conditions are needed:
    // an ended child may have left output unread or a process that still holds the terminal, and a
    // program may close its terminal and run on.
    process_.reap();
    return outputClosed_ && process_.exited();
}

void PtyTerminal::pump(int ms) {
    auto deadline = after(ms);
    readAvailable();
    while (msUntil(deadline) > 0) waitForOutput(msUntil(deadline));
}

// ---- waiting

testing::AssertionResult PtyTerminal::waitUntil(const std::function<bool()>& predicate, int timeoutMs,
                                                std::string_view what) {
    auto deadline = after(timeoutMs);
    for (;;) {
        // The order matters: read, reap, then ask the predicate. It thus sees the newest screen
        // and exit state, and gets a last look after the program's end or at the deadline before
        // the wait fails. A timeout of 0 still gives one look.
        readAvailable();
        bool over = outputOver();
        if (predicate()) return testing::AssertionSuccess();
        if (over || msUntil(deadline) == 0) return failure(what, timeoutMs, over);
        waitForOutput(std::min(msUntil(deadline), kSliceMs));
    }
}

testing::AssertionResult PtyTerminal::waitForText(std::string_view utf8, int timeoutMs) {
    auto onScreen = [&] {
        for (int row = 0; row < rows(); ++row)
            if (rowText(row).find(utf8) != std::string::npos) return true;
        return false;
    };
    return waitUntil(onScreen, timeoutMs, "text \"" + std::string(utf8) + "\" on the screen");
}

testing::AssertionResult PtyTerminal::waitForRowText(int row, std::string_view utf8, int timeoutMs) {
    auto onRow = [&] { return rowText(row).find(utf8) != std::string::npos; };
    return waitUntil(onRow, timeoutMs, "text \"" + std::string(utf8) + "\" on row " + std::to_string(row));
}

testing::AssertionResult PtyTerminal::waitForTextGone(std::string_view utf8, int timeoutMs) {
    auto gone = [&] {
        for (int row = 0; row < rows(); ++row)
            if (rowText(row).find(utf8) != std::string::npos) return false;
        return true;
    };
    return waitUntil(gone, timeoutMs, "text \"" + std::string(utf8) + "\" gone from the screen");
}

testing::AssertionResult PtyTerminal::waitForQuiet(int quietMs, int timeoutMs) {
    auto deadline = after(timeoutMs);
    // Silence before the call does not count, so a program that is still running is watched for at
    // least quietMs.
    auto quietFrom = Clock::now();
    for (;;) {
        if (readAvailable()) quietFrom = Clock::now();
        if (outputOver() || Clock::now() - quietFrom >= std::chrono::milliseconds(quietMs))
            return testing::AssertionSuccess();
        if (msUntil(deadline) == 0)
            return failure("quiet output for " + std::to_string(quietMs) + " ms", timeoutMs, false);
        if (waitForOutput(std::min(msUntil(deadline), kSliceMs))) quietFrom = Clock::now();
    }
}

long PtyTerminal::sleepCount() const { return processSleepCount(pid()); }

long processSleepCount(pid_t program) {
    std::ifstream status("/proc/" + std::to_string(program) + "/status");
    // The name must start the line, as "nonvoluntary_ctxt_switches:" contains it too.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

namespace {

// The process sleeps in poll with no timeout (or ppoll with none): waiting for input only.
bool inEndlessPoll(pid_t pid) {
    // On Linux this file holds the number of the system call the process is blocked in, then its
    // arguments in hex. For a running process it holds the word "running", so the extraction fails
    // and the answer is false.
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    std::string fds, count, timeout;
    if (!(in >> number >> fds >> count >> timeout)) return false;
    const unsigned long value = std::stoul(timeout, nullptr, 16);
    // The third argument of ppoll is a pointer to the timeout, and null means none.
    if (number == SYS_ppoll) return value == 0;
#ifdef SYS_poll
    // The timeout of poll is an int, so only the low 32 bits count: 0xffffffff becomes -1, which
    // is endless.
    if (number == SYS_poll) return static_cast<int>(value) < 0;
#endif
    return false;
}

}  // namespace

bool SettleWatch::settled(bool outputCame) {
    const long sleeps = processSleepCount(pid_);
    const bool waiting = !outputCame && sleeps > before_ && inEndlessPoll(pid_);
    // With before_ at 40, a first look at count 41 only notes 41, and a second at 41 settles. If
    // the program woke and slept again in between, the count is 42 and the comparison starts over
    // from there.
    const bool again = waiting && settledAt_ == sleeps;
    settledAt_ = waiting ? sleeps : -1;
    return again;
}

namespace {

// Asleep now (state S), not running or runnable.
bool sleeping(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // In "State:\tS (sleeping)" the first non-blank after the colon and the first S are both at
    // index 7. In "State:\tR (running)" there is no S, so the two differ.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("State:", 0) == 0) return line.find_first_not_of(" \t", 6) == line.find('S', 6);
    return false;
}

}  // namespace

// sleepsBefore must be read before the input is sent. Read later, it may already include the sleep
// that follows the input, and the wait could then run into its timeout.
testing::AssertionResult PtyTerminal::waitForSettled(long sleepsBefore, int timeoutMs) {
    return waitForSettled(pid(), sleepsBefore, timeoutMs);
}

testing::AssertionResult PtyTerminal::waitForSettled(pid_t program, long sleepsBefore, int timeoutMs) {
    auto deadline = after(timeoutMs);
    SettleWatch watch(program, sleepsBefore);
    bool outputCame = false;   // read by the wait at the end of the last look
    for (;;) {
        // readAvailable stands first so that the read is not skipped when outputCame is already
        // true.
        outputCame = readAvailable() || outputCame;
        if (outputOver() || watch.settled(outputCame)) return testing::AssertionSuccess();
        if (msUntil(deadline) == 0) return failure("the program waiting for input", timeoutMs, false);
        outputCame = waitForOutput(5);
    }
}

testing::AssertionResult PtyTerminal::waitForIdle(pid_t process, int timeoutMs) {
    auto deadline = after(timeoutMs);
    long idleAt = -1;
    int seen = 0;
    for (;;) {
        const bool read = readAvailable();
        const long sleeps = sleeping(process) ? processSleepCount(process) : -1;
        if (outputOver()) return testing::AssertionSuccess();
        if (!read && sleeps >= 0 && sleeps == idleAt) {
            // Success takes three looks: at count 90 the first sets idleAt, the second makes seen
            // 1, the third 2. Output or a changed count starts again. Unlike SettleWatch this
            // accepts any sleep, also a poll with a timeout.
            if (++seen == 2) return testing::AssertionSuccess();
        } else {
            seen = 0;
        }
        idleAt = read ? -1 : sleeps;
        if (msUntil(deadline) == 0)
            return failure("process " + std::to_string(process) + " idle", timeoutMs, false);
        if (waitForOutput(20)) idleAt = -1;
    }
}

testing::AssertionResult PtyTerminal::waitForExit(int timeoutMs) {
    // The predicate relies on waitUntil reaping before it asks. It holds once the program itself
    // has ended, even if another process keeps the terminal open.
    testing::AssertionResult ended = waitUntil([&] { return process_.exited(); }, timeoutMs, "the program's end");
    readAvailable();  // what it wrote just before it ended
    return ended;
}

testing::AssertionResult PtyTerminal::failure(std::string_view what, int timeoutMs, bool ended) const {
    testing::AssertionResult result = testing::AssertionFailure();
    if (ended) result << what << " not seen before the program ended";
    else result << what << " not seen within " << timeoutMs << " ms";
    return result << "\n" << screenDump();
}

// ---- the screen

std::vector<std::string> PtyTerminal::screenText() const {
    std::vector<std::string> rowsText;
    for (int row = 0; row < rows(); ++row) rowsText.push_back(rowText(row));
    return rowsText;
}

std::string PtyTerminal::screenDump() const {
    std::ostringstream out;
    auto [cursorRow, cursorCol] = cursor();
    out << "screen " << rows() << "x" << cols() << ", cursor at row " << cursorRow << " col " << cursorCol << " ("
        << (cursorVisible() ? shapeName(cursorShape()) : "hidden") << "), "
        << (altScreen() ? "alternate" : "normal") << " screen; program " << describeEnd(process_);
    if (!startError().empty()) out << " (" << startError() << ")";
    out << "\n";
    for (int row = 0; row < rows(); ++row) {
        out << (row < 10 ? " " : "") << row << "|" << rowText(row) << "\n";
    }
    return out.str();
}

std::string PtyTerminal::attributeRow(int row, const std::map<int, char>& letters, char unknown) const {
    std::string line;
    for (int col = 0; col < cols(); ++col) {
        // An attribute of -1 is looked up like any other, so letters may name it. Each cell gives
        // one character, so string index and column agree, also beside wide characters. With 0x70
        // as 's', cells 0x70 0x70 0x07 give "ss?".
        auto found = letters.find(pcAttribute(row, col));
        line += found == letters.end() ? unknown : found->second;
    }
    return line;
}

void PtyTerminal::resize(int newRows, int newCols) {
    // Nothing is read between the two calls, so what the program redraws after SIGWINCH is
    // interpreted at the new size.
    screen_.resize(newRows, newCols);
    process_.setWindowSize(newRows, newCols);
}
