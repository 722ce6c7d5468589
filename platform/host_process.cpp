// Outside programs run with the terminal handed over, the way system(3) runs them.
#include "platform/host_process.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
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

// The child starts with the signals a program started from a shell expects.
[[noreturn]] void execChild(char* const argv[])
{
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU})
        sigaction(sig, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execvp(argv[0], argv);
    _exit(127);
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

// While the child runs, Ctrl-C and Ctrl-\ reach it and not this program (as with system(3)).
int runChild(char* const argv[])
{
    if (releaseTerminal) releaseTerminal();
    fflush(stdout);
    struct sigaction ignore {}, oldInt {}, oldQuit {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    sigset_t childSignal, oldMask;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childSignal, &oldMask);
    const pid_t pid = fork();
    if (pid == 0) execChild(argv);
    const int status = pid < 0 ? -1 : waitForChild(pid);
    sigprocmask(SIG_SETMASK, &oldMask, nullptr);
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    if (reclaimTerminal) reclaimTerminal();
    return status;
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

int runShellCommand(const std::string& commandLine)
{
    char* const argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                          const_cast<char*>(commandLine.c_str()), nullptr};
    return runChild(argv);
}

int runProgram(const std::string& programPath)
{
    char* const argv[] = {const_cast<char*>(programPath.c_str()), nullptr};
    return runChild(argv);
}
