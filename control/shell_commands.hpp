// Descriptions read and set from the shell, with the editor's own reader and writer and
// without a terminal: --get FILE..., --set FILE TEXT, --list [--json] [DIR], --prune [DIR].
#pragma once
#include <optional>
#include <string>
#include <vector>

// The exit status when the arguments (without the program name) ask for one of them;
// nullopt when they do not.
std::optional<int> runShellCommand(const std::vector<std::string>& args);
