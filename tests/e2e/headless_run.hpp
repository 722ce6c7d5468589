// talvo2's shell options run without a terminal, for the tests of what a save leaves on disk:
// started, optionally watched while it stops itself, and waited for.
//
//   HeadlessRun run = startHeadless({.args = {"--set", "a.txt", "new"}, .directory = at("d")});
//   EXPECT_EQ(finishHeadless(run), 0) << run.err;
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

struct HeadlessOptions {
    std::vector<std::string> args = {};
    std::string directory = {};              // where it starts
    std::vector<std::string> env = {};       // NAME=value, besides PATH and LANG
    std::vector<std::string> wrapper = {};   // runs talvo2 through it (setpriv ...)
    std::string shellBefore = {};            // a shell line run before talvo2 (ulimit -f 2)
};

struct HeadlessRun {
    pid_t pid = -1;
    std::string outPath, errPath;   // where standard output and error go
    std::string out, err;           // read back by finishHeadless
    bool ended = false;             // already waited for, with this status
    int status = 0;
};

HeadlessRun startHeadless(const HeadlessOptions& options, const std::string& scratch);
// True once the process has stopped itself (SIGSTOP); false when it ended or hung instead.
bool waitUntilStopped(HeadlessRun& run);
// Its exit code, or 128 + the signal that ended it.
int finishHeadless(HeadlessRun& run);
// Start and finish in one.
HeadlessRun runHeadless(const HeadlessOptions& options, const std::string& scratch, int& status);

// The environment that preloads the logging library (sync_calls_log), with its log in scratch.
std::vector<std::string> syncCallsEnv(const std::string& scratch, std::vector<std::string> more = {});
// setpriv to nobody, with no supplementary groups.
std::vector<std::string> asNobody();
