// Descriptions read and set from the shell, with the editor's own reader and writer and
// without a terminal. Each takes the arguments after its option and returns the exit status.
#pragma once
#include <string>
#include <vector>

// --get FILE...: each file's description, one line per FILE.
int getDescriptions(const std::vector<std::string>& files);
// --set FILE TEXT: sets it; an empty TEXT clears it.
int setDescription(const std::vector<std::string>& args);
// --list [--json] [DIR]: every entry with its description.
int listDescriptions(const std::vector<std::string>& args);
// --prune [--dry-run|-n] [DIR]: removes the lines of names DIR does not hold and prints those
// names; a dry run only prints them.
int pruneDescriptions(const std::vector<std::string>& args);
