// Outside programs: the viewer, the editor and the shell run on top of the editor.
#pragma once
#include <string>
#include <string_view>
#include "host/host_directory.hpp"

// POSIX single-quoted form ('it'\''s') unless every byte is a letter, digit or one of
// _ . / + - , : @ % =; never double quotes, so $( ), backticks and quotes stay inert.
std::string shellQuote(std::string_view hostBytes);
// Called before an outside program starts (release) and after it ended (reclaim), so the
// console can leave and re-enter curses mode; either may be null.
void setTerminalHandover(void (*release)(), void (*reclaim)());
// Runs the command line through /bin/sh -c with the terminal handed back in its normal
// state (curses mode left) and every signal at its default, none blocked; waits for it and
// takes the terminal back. It starts in the directory (the working directory when it is
// empty). Returns the exit status: 128 + the signal after a signal, 127
// when the program could not be started, -1 when no process could be made.
int runShellCommand(const std::string& commandLine, const HostDirectory& directory = {});
// How a program run by runProgram ended.
struct ProgramEnd {
    int status = -1;      // as runShellCommand returns it
    int startError = 0;   // the errno of a program that could not be started (status 127 then)
};
// Runs a program by path, or by name on $PATH, without a shell (the F9 shell), same terminal
// handling.
ProgramEnd runProgram(const std::string& programPath, const HostDirectory& directory = {});
