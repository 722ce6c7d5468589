// Archives' own descriptions, their FILE_ID.DIZ, taken from the shell.
#pragma once
#include <string>
#include <vector>

// --import-diz [--replace] [--dry-run] [DIR]: each archive's FILE_ID.DIZ into its empty
// description (with --replace into every one); returns the exit status.
int importDiz(const std::vector<std::string>& args);
