// talvo2's shell options run without a terminal: standard output and error read from pipes.
#pragma once
#include <string>
#include <vector>

struct ShellOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

// talvo2 with args, started in directory with standard input from /dev/null and the
// environment env (nothing else); through wrapper (setpriv ...) when one is given.
ShellOutcome runShell(const std::string& directory, const std::vector<std::string>& env,
                      const std::vector<std::string>& args, const std::vector<std::string>& wrapper = {});
