// One directory pass: the list, the row editor, and the commands it returns.
#pragma once
#include "state/entry_table.hpp"

// Returns 1 to read a directory again (changed or re-read), 0 to end the program.
int runCommandLoop(EntryTable& table);
