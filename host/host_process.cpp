// Outside programs run with the terminal handed over, the way system(3) runs them.
#include "host/host_process.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void (*releaseTerminal)() = nullptr;
void (*reclaimTerminal)() = nullptr;

bool isShellSafe(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("_./+-,:@%=").find(static_cast<char>(c)) != std::string_view::npos;
}

// In the child before exec (async-signal-safe): every signal at its default disposition,
// none blocked, whatever this program or its own parent had set.
void resetSignalsForChild()
{
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig)
        if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &standard, nullptr);   // glibc keeps 32 and 33: no matter
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The child starts as a program started from a shell expects: every signal at its default,
// none blocked. An exec that fails sends its errno through the pipe, which a successful exec
// closes (O_CLOEXEC): a shell that ran and ended with 127 is told apart from one never run.
[[noreturn]] void execChild(char* const argv[], int errorPipe, const HostDirectory& directory)
{
    resetSignalsForChild();
    // The program starts in the table's directory; this process's own stays where it is.
    if (hostEnterDirectoryInChild(directory)) execvp(argv[0], argv);
    const int error = errno;
    if (errorPipe >= 0) (void)!write(errorPipe, &error, sizeof error);
    _exit(127);
}

// 0 when the child's exec succeeded (or nothing can tell): the pipe closed without a word.
// Closes the pipe.
int startErrorFrom(int errorPipe)
{
    int error = 0;
    ssize_t n = -1;
    do n = read(errorPipe, &error, sizeof error);
    while (n < 0 && errno == EINTR);
    close(errorPipe);
    return n == static_cast<ssize_t>(sizeof error) ? error : 0;
}

// A child stopped by Ctrl-Z is continued: nothing above this program would ever resume it.
int waitForChild(pid_t pid)
{
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WUNTRACED) < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
        if (WIFSTOPPED(status)) kill(pid, SIGCONT);
    }
}

// Every signal is blocked from fork until the child has put the defaults back, so none of this
// program's handlers runs in the child.
ProgramEnd forkAndWait(char* const argv[], const HostDirectory& directory)
{
    int errorPipe[2] = {-1, -1};
    if (pipe2(errorPipe, O_CLOEXEC) != 0) errorPipe[0] = errorPipe[1] = -1;
    sigset_t all, oldMask;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &oldMask);
    const pid_t pid = fork();
    if (pid == 0) execChild(argv, errorPipe[1], directory);
    sigset_t waiting = oldMask;   // SIGCHLD is left to waitpid, as system(3) has it
    sigaddset(&waiting, SIGCHLD);
    sigprocmask(SIG_SETMASK, &waiting, nullptr);
    if (errorPipe[1] >= 0) close(errorPipe[1]);
    ProgramEnd end;
    if (errorPipe[0] >= 0) end.startError = startErrorFrom(errorPipe[0]);   // no child: end of file at once
    end.status = pid < 0 ? -1 : waitForChild(pid);
    sigprocmask(SIG_SETMASK, &oldMask, nullptr);
    return end;
}

// While the child runs, Ctrl-C and Ctrl-\ reach it and not this program (as with system(3)).
ProgramEnd runChild(char* const argv[], const HostDirectory& directory)
{
    if (releaseTerminal) releaseTerminal();
    fflush(stdout);
    struct sigaction ignore {}, oldInt {}, oldQuit {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    const ProgramEnd end = forkAndWait(argv, directory);
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    if (reclaimTerminal) reclaimTerminal();
    return end;
}

} // namespace

std::string shellQuote(std::string_view hostBytes)
{
    bool safe = !hostBytes.empty();
    for (unsigned char c : hostBytes) safe = safe && isShellSafe(c);
    if (safe) return std::string(hostBytes);
    std::string quoted = "'";
    for (char c : hostBytes) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void setTerminalHandover(void (*release)(), void (*reclaim)())
{
    releaseTerminal = release;
    reclaimTerminal = reclaim;
}

int runShellCommand(const std::string& commandLine, const HostDirectory& directory)
{
    char* const argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                          const_cast<char*>(commandLine.c_str()), nullptr};
    return runChild(argv, directory).status;
}

ProgramEnd runProgram(const std::string& programPath, const HostDirectory& directory)
{
    char* const argv[] = {const_cast<char*>(programPath.c_str()), nullptr};
    return runChild(argv, directory);
}
