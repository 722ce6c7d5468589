/*
 * Starts a program on a new pseudo terminal and follows it until it is reaped. The forked child
 * resets its signals, prepares its terminal and calls exec, while the parent reads a close-on-exec
 * pipe: end of file with no text means that exec succeeded, and text is the reason it failed.
 * After that, pid_, reaped_ and status_ govern the rest: signals go out only while the child is
 * unreaped, because its pid may later be reused, and the exit status is decoded only once it has
 * been collected.
 */
#include "support/pty_process.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string_view variableName(std::string_view entry) {
    // Without '=' find gives npos and the whole entry is the name, which lets setVariable take a
    // bare "NAME".
    return entry.substr(0, entry.find('='));
}

bool belongsToTestTerminal(std::string_view name) {
    static constexpr std::string_view dropped[] = {"TERM", "COLUMNS", "LINES", "LANG", "LANGUAGE", "TMUX",
                                                   "TMUX_PANE", "STY", "TERMCAP", "COLORTERM"};
    // Whole names are compared, so TERMINFO, for one, passes through to the child.
    for (std::string_view d : dropped)
        if (name == d) return true;
    return name.starts_with("LC_") || name.starts_with("TERM_PROGRAM");
}

void setVariable(std::vector<std::string>& env, const std::string& entry) {
    std::string_view name = variableName(entry);
    // Old entries go first, so a name set twice keeps its last value. "X=" sets an empty value;
    // "X" only removes.
    std::erase_if(env, [&](const std::string& e) { return variableName(e) == name; });
    if (entry.find('=') != std::string::npos) env.push_back(entry);
}

// The pointers borrow from strings, which must stay alive and unchanged while the result is used.
// The null at the end is what exec expects.
std::vector<char*> cStrings(const std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (const std::string& s : strings) result.push_back(const_cast<char*>(s.c_str()));
    result.push_back(nullptr);
    return result;
}

// In the forked child: reports why the program cannot start and ends it. Nothing here
// allocates, as a thread of the test may have held the allocator's lock at the fork.
[[noreturn]] void failChild(int reportFd, const char* what, const char* subject) {
    // Saved first, as later calls may change errno.
    int error = errno;
    char message[512];
    int n = std::snprintf(message, sizeof message, "%s %s: %s", what, subject, strerrordesc_np(error));
    if (n > 0) {
        // snprintf returns the length the full text would have had, so a long subject is cut to
        // the 511 bytes that fit.
        size_t length = std::min(static_cast<size_t>(n), sizeof message - 1);
        (void)!write(reportFd, message, length);
        (void)!write(STDERR_FILENO, message, length);
        (void)!write(STDERR_FILENO, "\r\n", 2);
    }
    // _exit skips exit handlers and stdio buffers copied from the test, whose pending output would
    // otherwise appear twice.
    _exit(127);
}

// Ignored signals and the signal mask survive exec, so the program would inherit the test's.
// signal merely fails for SIGKILL and SIGSTOP.
void resetSignals() {
    for (int signo = 1; signo < NSIG; ++signo) signal(signo, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

void setUtf8Input() {
    termios settings{};
    if (tcgetattr(STDIN_FILENO, &settings) != 0) return;
    settings.c_iflag |= IUTF8;
    tcsetattr(STDIN_FILENO, TCSANOW, &settings);
}

[[noreturn]] void runChild(int reportFd, char* const* argv, char* const* envp, const char* workingDirectory) {
    resetSignals();
    setUtf8Input();
    if (workingDirectory[0] != '\0' && chdir(workingDirectory) != 0) failChild(reportFd, "chdir", workingDirectory);
    // Marked rather than closed, so reportFd still works if exec fails.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    // The search uses the PATH of this process, not the one in envp. As chdir came before, a
    // relative path with a slash starts from the working directory.
    execvpe(argv[0], argv, envp);
    failChild(reportFd, "execvp", argv[0]);
}

std::string readAll(int fd) {
    std::string text;
    char buffer[512];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) { text.append(buffer, static_cast<size_t>(n)); continue; }
        if (n < 0 && errno == EINTR) continue;
        return text;
    }
}

}  // namespace

std::vector<std::string> childEnvironment(const std::vector<std::string>& base, const std::string& term,
                                          const std::vector<std::string>& overrides) {
    std::vector<std::string> env;
    for (const std::string& entry : base)
        if (!belongsToTestTerminal(variableName(entry))) env.push_back(entry);
    if (!term.empty()) env.push_back("TERM=" + term);
    env.push_back("LANG=C.UTF-8");
    // Applied last, so overrides can replace even TERM and LANG: with term "xterm" and the
    // override "LANG=C", the child gets TERM=xterm and LANG=C.
    for (const std::string& entry : overrides) setVariable(env, entry);
    return env;
}

std::vector<std::string> currentEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    return env;
}

PtyProcess::PtyProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                       const std::string& workingDirectory, int rows, int cols) {
    if (argv.empty()) {
        startError_ = "no program given";
        return;
    }
    spawn(argv, environment, workingDirectory, rows, cols);
}

void PtyProcess::spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                       const std::string& workingDirectory, int rows, int cols) {
    // Built before the fork, so that the child need not allocate.
    std::vector<char*> cArgv = cStrings(argv);
    std::vector<char*> cEnv = cStrings(environment);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        startError_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) runChild(report[1], cArgv.data(), cEnv.data(), workingDirectory.c_str());
    // The parent's copy of the write end has to go before readAll, which would otherwise never see
    // the end of the file.
    close(report[1]);
    if (pid_ < 0) {
        startError_ = std::string("forkpty: ") + std::strerror(errno);
        master_ = -1;
        reaped_ = true;
    } else {
        fcntl(master_, F_SETFD, FD_CLOEXEC);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        // Waits until the child has either started the program or failed, so the outcome is known
        // when the constructor returns.
        startError_ = readAll(report[0]);
    }
    close(report[0]);
}

PtyProcess::~PtyProcess() {
    if (pid_ > 0 && !reaped_) {
        // forkpty makes the child a session leader, so its pid is also its group's id, and the
        // negative number reaches the processes still in that group.
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {}
        reaped_ = true;
    }
    if (master_ >= 0) close(master_);
}

bool PtyProcess::reap() {
    // With no child the flag is returned as it stands: true after a failed forkpty, false when no
    // program was given or the pipe failed.
    if (reaped_ || pid_ <= 0) return reaped_;
    pid_t r = waitpid(pid_, &status_, WNOHANG);
    if (r == pid_ || (r < 0 && errno == ECHILD)) reaped_ = true;
    return reaped_;
}

int PtyProcess::exitCode() const {
    // The test of reaped_ matters: the initial status_ of 0 would read as a normal exit with code
    // 0.
    return reaped_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

int PtyProcess::termSignal() const {
    return reaped_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
}

bool PtyProcess::sendSignal(int signo) {
    // Goes to the child alone, not its group. A child that has ended but is not yet reaped still
    // accepts signals.
    return pid_ > 0 && !reaped_ && kill(pid_, signo) == 0;
}

bool PtyProcess::setWindowSize(int rows, int cols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    return master_ >= 0 && ioctl(master_, TIOCSWINSZ, &size) == 0;
}

std::string PtyProcess::termiosState() const {
    termios settings{};
    if (master_ < 0 || tcgetattr(master_, &settings) != 0) return "unreadable";
    struct Flag { const char* name; tcflag_t termios::*field; tcflag_t bit; };
    static constexpr Flag flags[] = {
        {"icanon", &termios::c_lflag, ICANON}, {"echo", &termios::c_lflag, ECHO},
        {"isig", &termios::c_lflag, ISIG},     {"iexten", &termios::c_lflag, IEXTEN},
        {"ixon", &termios::c_iflag, IXON},     {"icrnl", &termios::c_iflag, ICRNL},
        {"opost", &termios::c_oflag, OPOST},   {"onlcr", &termios::c_oflag, ONLCR}};
    std::string words;
    for (const Flag& f : flags) {
        if (!words.empty()) words += ' ';
        if (!(settings.*f.field & f.bit)) words += '-';
        words += f.name;
    }
    return words;
}

bool PtyProcess::lineModeAndEcho() const {
    termios settings{};
    return master_ >= 0 && tcgetattr(master_, &settings) == 0 && (settings.c_lflag & ICANON) &&
           (settings.c_lflag & ECHO);
}
