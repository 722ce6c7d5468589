// Moving between directories and drives.
#pragma once
#include "directory/entry_table.hpp"

// The part of Enter on a directory before the guard: sets lastDirName and returns the target.
Text enterDirectory(const Text& entryName);
// With keep-last-directory on, puts the selection on the directory just left.
void selectLastDir(EntryTable& table);
// Alt-D after the guard: true when it changed to the root of the typed drive.
bool promptDrive(EntryTable& table);
