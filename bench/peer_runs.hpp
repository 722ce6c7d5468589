// The other programs the figures are set beside, run to their end with their output drained
// through a pipe, so no terminal emulation is in their time.
#pragma once
#include <string>
#include <vector>

// Wall seconds from the start to the exit with status 0; -1 when it failed or outlived
// timeoutSeconds (then killed), with the reason in problem.
double timeOfCommand(const std::vector<std::string>& argv, const std::string& directory, double timeoutSeconds,
                     std::string& problem);
