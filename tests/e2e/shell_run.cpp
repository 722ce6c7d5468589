/*
 * Spawns the program with its output and error on two pipes, collects both, then waits for the
 * child and turns its end into one status number. The pipes are drained before the wait, since a
 * child blocked on a full pipe would not exit. If a pipe or the spawn fails, the outcome keeps its
 * default status of -1.
 */
#include "e2e/shell_run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The pointers lead into texts, which must outlive them unchanged; the null ends the list for
// posix_spawn.
std::vector<char*> pointersOf(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Both pipes to their end, whichever fills first.
void readBoth(int out, int err, ShellOutcome& result)
{
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    for (int open = 2; open > 0;) {
        if (poll(fds, 2, 60000) <= 0) break;
        for (pollfd& f : fds) {
            if (f.fd < 0 || !(f.revents & (POLLIN | POLLHUP))) continue;
            char buffer[65536];
            const ssize_t n = read(f.fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(f.fd);
                // poll passes over negative descriptors, so the finished pipe is not reported
                // again.
                f.fd = -1;
                --open;
                continue;
            }
            (f.fd == out ? result.out : result.err).append(buffer, static_cast<size_t>(n));
        }
    }
}

}  // namespace

ShellOutcome runShell(const std::string& directory, const std::vector<std::string>& env,
                      const std::vector<std::string>& args, const std::vector<std::string>& wrapper)
{
    // With a wrapper, its first word is what gets spawned, and it needs a path, as posix_spawn
    // does not search PATH.
    std::vector<std::string> argv = wrapper;
    argv.push_back(TALVO2_BINARY);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> environment = env;
    std::vector<char*> cargv = pointersOf(argv), cenv = pointersOf(environment);
    int out[2], err[2];
    ShellOutcome result;
    if (pipe(out) != 0 || pipe(err) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end open, its reads would not see the end of the pipe.
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        close(out[0]);
        close(err[0]);
        return result;
    }
    readBoth(out[0], err[0], result);
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal is reported as shells do: SIGTERM, 15, gives 143.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}
