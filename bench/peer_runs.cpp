/*
 * Runs a command in a child process, drains its output through a pipe and returns the wall time to
 * its exit. The parent reads until end of file or timeout, then reaps the child.
 */
#include "bench/peer_runs.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void execInChild(const std::vector<std::string>& argv, const std::string& directory, int out)
{
    const int null = open("/dev/null", O_RDWR);
    // dup2 clears close-on-exec on the new descriptor, so stdout survives the exec while the
    // pipe's own ends close.
    if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0 ||
        chdir(directory.c_str()) != 0)
        _exit(126);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

}  // namespace

double timeOfCommand(const std::vector<std::string>& argv, const std::string& directory, double timeoutSeconds,
                     std::string& problem)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        problem = "pipe failed";
        return -1;
    }
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) execInChild(argv, directory, pipeFds[1]);
    // The parent's write end must go, or read would never see end of file.
    close(pipeFds[1]);
    char buffer[1 << 16];
    bool timedOut = false;
    for (;;) {
        const double left = timeoutSeconds - std::chrono::duration<double>(Clock::now() - start).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        // The added millisecond keeps a remainder such as 0.4 ms from becoming a zero timeout and
        // a busy loop. A timeout or interruption returns to the clock check.
        if (poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 && errno != EINTR) break;
    }
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    // Reaps the child after a kill too, so no zombie is left. The time is taken afterwards and
    // includes the exit.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    close(pipeFds[0]);
    if (pid > 0 && !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0) return seconds;
    problem = argv[0] + (timedOut ? std::string(" ran longer than ") + std::to_string(static_cast<int>(timeoutSeconds)) + " s"
                                  : std::string(" failed"));
    return -1;
}
