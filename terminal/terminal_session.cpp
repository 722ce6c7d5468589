// The only file that includes <termios.h>: the tty modes found at start are restored here,
// also from a fatal signal, where curses cannot be called.
#include "terminal/terminal_session.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <termios.h>
#include <unistd.h>
#include <vector>
#include "host/host_process.hpp"
#include "terminal/console_backend.hpp"
#include "terminal/curses_backend.hpp"
#include "terminal/locale_chars.hpp"
#include "terminal/signal_events.hpp"
#include "text/cp437.hpp"
#include "text/display_char.hpp"
#include "text/utf8_codec.hpp"

namespace {

std::unique_ptr<CursesBackend> backend;
std::string sessionError;
std::vector<std::string> laterMessages;

// What a fatal-signal handler needs, prepared while it is still safe to prepare it.
struct termios foundTermios {};
bool haveTermios = false;
char resetBytes[1024];
size_t resetLength = 0;
volatile sig_atomic_t terminalTaken = 0;

// Faults of the program itself; the signals that end it from outside are input events.
constexpr std::array<int, 7> kFatalSignals{SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
std::array<struct sigaction, kFatalSignals.size()> previousFatal{};

// Async-signal-safe: write, tcsetattr, raise.
void restoreAndDie(int sig)
{
    if (terminalTaken) {
        terminalTaken = 0;
        for (size_t done = 0; done < resetLength;) {
            const ssize_t n = write(STDOUT_FILENO, resetBytes + done, resetLength - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (haveTermios) tcsetattr(STDIN_FILENO, TCSANOW, &foundTermios);
    }
    raise(sig);   // SA_RESETHAND put the default action back: it ends the process on return
}

void installFatalHandlers()
{
    struct sigaction action {};
    action.sa_handler = restoreAndDie;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kFatalSignals.size(); ++i) sigaction(kFatalSignals[i], &action, &previousFatal[i]);
}

void removeFatalHandlers()
{
    for (size_t i = 0; i < kFatalSignals.size(); ++i) sigaction(kFatalSignals[i], &previousFatal[i], nullptr);
}

// The user's character set; a UTF-8 locale that is named but not installed falls back to C.UTF-8.
void takeUserLocale()
{
    const bool found = std::setlocale(LC_CTYPE, "") != nullptr;
    if (found && localeIsUtf8()) return;
    std::string named;
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* v = std::getenv(var); v && *v) {
            named = v;
            break;
        }
    std::transform(named.begin(), named.end(), named.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool wantsUtf8 = named.find("utf-8") != std::string::npos || named.find("utf8") != std::string::npos;
    if (!found && wantsUtf8) std::setlocale(LC_CTYPE, "C.UTF-8");
}

void releaseTerminal()
{
    if (backend) backend->suspend();
}

void reclaimTerminal()
{
    if (backend) backend->resume();
}

// The message as terminal-safe text: every character but the line feed as a cell would show
// it, in the locale's character set ('?' for what it lacks).
std::string terminalSafe(const std::string& message)
{
    const bool utf8 = localeIsUtf8();
    std::string out;
    for (char32_t c : decodeUtf8Lossless(message)) {
        if (c != U'\n') c = displayChar(c);
        if (utf8) appendUtf8(out, c);
        else if (!appendInLocale(out, c)) out += '?';
    }
    if (out.empty() || out.back() != '\n') out += '\n';
    return out;
}

void writeLaterMessages()
{
    for (const std::string& message : laterMessages) std::fputs(terminalSafe(message).c_str(), stdout);
    std::fflush(stdout);
    laterMessages.clear();
}

}  // namespace

bool standardStreamsAreTerminals() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

bool openTerminalSession()
{
    if (backend) return true;
    takeUserLocale();
    haveTermios = tcgetattr(STDIN_FILENO, &foundTermios) == 0;
    // Before curses starts, so that it leaves these signals to the program.
    if (!installSignalEvents()) {
        sessionError = "cannot watch for signals";
        return false;
    }
    backend = CursesBackend::open(STDIN_FILENO, STDOUT_FILENO, sessionError);
    if (!backend) {
        removeSignalEvents();
        return false;
    }
    const std::string& reset = backend->emergencyReset();
    resetLength = std::min(reset.size(), sizeof resetBytes);
    std::memcpy(resetBytes, reset.data(), resetLength);
    terminalTaken = 1;
    installFatalHandlers();
    setTerminalHandover(releaseTerminal, reclaimTerminal);
    static bool atExitRegistered = false;
    if (!atExitRegistered) atExitRegistered = std::atexit([] { closeTerminalSession(); }) == 0;
    return true;
}

const std::string& terminalSessionError() { return sessionError; }

ConsoleBackend* terminalBackend() { return backend.get(); }

void closeTerminalSession()
{
    if (backend) {
        setTerminalHandover(nullptr, nullptr);
        backend->close();
        backend.reset();
        terminalTaken = 0;
        if (haveTermios) tcsetattr(STDIN_FILENO, TCSADRAIN, &foundTermios);
        removeFatalHandlers();
        removeSignalEvents();
    }
    writeLaterMessages();
}

void printAfterRestore(const std::string& message)
{
    laterMessages.push_back(message);
    if (!backend) writeLaterMessages();
}
