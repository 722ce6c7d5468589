/*
 * Runs the program at TALVO2_BINARY without a terminal, with input from /dev/null and its output
 * and errors in two files under the scratch directory. startHeadless spawns it, waitUntilStopped
 * may then watch for a stop, and finishHeadless reaps it, reads both files and returns the status;
 * runHeadless joins the first and last. The HeadlessRun carries the state between them: its pid is
 * -1 after a failed spawn or once finished, and ended marks a process already reaped, which must
 * not be waited for again.
 */
#include "e2e/headless_run.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Follows the shell's convention: exit 3 gives 3, and death by SIGKILL (9) gives 137.
int statusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// Polls, so a process that neither stops nor ends fails the test instead of hanging it.
bool waitFor(pid_t pid, int options, int& status)
{
    // 20000 rounds with a pause of 1 ms make at least 20 seconds.
    for (int tries = 0; tries < 20000; ++tries) {
        const pid_t got = waitpid(pid, &status, options | WNOHANG);
        if (got == pid) return true;
        if (got < 0 && errno != EINTR) return false;
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    return false;
}

}  // namespace

HeadlessRun startHeadless(const HeadlessOptions& options, const std::string& scratch)
{
    static int runs = 0;
    HeadlessRun run;
    const std::string prefix = scratch + "/headless-" + std::to_string(getpid()) + "-" + std::to_string(++runs);
    run.errPath = prefix + ".err";
    run.outPath = prefix + ".out";
    std::vector<std::string> argv = options.wrapper;
    // The program becomes $0 and its arguments "$@", so they need no quoting, and exec keeps the
    // process id that is waited for.
    if (!options.shellBefore.empty())
        argv.insert(argv.end(), {"/bin/sh", "-c", options.shellBefore + "; exec \"$0\" \"$@\""});
    argv.push_back(TALVO2_BINARY);
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    std::vector<std::string> env = {"PATH=/usr/bin:/bin:/usr/sbin:/sbin", "LANG=C.UTF-8"};
    env.insert(env.end(), options.env.begin(), options.env.end());
    const bool asanGiven = std::any_of(env.begin(), env.end(), [](const std::string& e) {
        return e.starts_with("ASAN_OPTIONS=");
    });
    // The environment is built afresh, so the sanitizer's options have to be passed on by hand; a
    // value from the caller wins.
    if (const char* asan = std::getenv("ASAN_OPTIONS"); asan && !asanGiven)
        env.push_back(std::string("ASAN_OPTIONS=") + asan);
    // These point into argv and env, which must not change until the spawn.
    std::vector<char*> cargv, cenv;
    for (std::string& a : argv) cargv.push_back(a.data());
    for (std::string& e : env) cenv.push_back(e.data());
    cargv.push_back(nullptr);
    cenv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, run.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, run.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!options.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());
    if (posix_spawnp(&run.pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data()) != 0) run.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

bool waitUntilStopped(HeadlessRun& run)
{
    int status = 0;
    if (run.pid <= 0 || !waitFor(run.pid, WUNTRACED, status)) return false;
    if (WIFSTOPPED(status)) return true;
    run.ended = true;
    run.status = status;
    return false;
}

int finishHeadless(HeadlessRun& run)
{
    if (run.pid <= 0) return -1;
    // A process that outlasts the wait is killed and still reaped, so it is reported as 137.
    if (!run.ended && !waitFor(run.pid, 0, run.status)) {
        kill(run.pid, SIGKILL);
        waitpid(run.pid, &run.status, 0);
    }
    run.pid = -1;
    run.ended = true;
    run.err = slurp(run.errPath);
    run.out = slurp(run.outPath);
    return statusOf(run.status);
}

HeadlessRun runHeadless(const HeadlessOptions& options, const std::string& scratch, int& status)
{
    HeadlessRun run = startHeadless(options, scratch);
    status = finishHeadless(run);
    return run;
}

std::vector<std::string> syncCallsEnv(const std::string& scratch, std::vector<std::string> more)
{
    // The colon is added only after a non-empty value. The check of the link order is turned off
    // because the preloaded library would come before the sanitizer's runtime.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> env = {"LD_PRELOAD=" SYNC_CALLS_LOG_LIBRARY, "SYNC_CALLS_LOG=" + scratch + "/sync-calls.log",
                                    "ASAN_OPTIONS=" + std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                                        "verify_asan_link_order=0"};
    env.insert(env.end(), more.begin(), more.end());
    return env;
}

std::vector<std::string> asNobody() { return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}; }
