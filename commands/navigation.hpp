// Moving between directories and drives.
#pragma once
#include "host/host_paths.hpp"
#include "state/entry_table.hpp"

// The part of Enter on a directory before the guard: the target, checked that it can be
// listed; only then lastDirName is set (the name left on "..", else empty).
HostDirTarget enterDirectory(const Text& entryName);
// The scan's failure text for code on the bottom row, until a key; nothing else changes.
void showListingFailure(EntryTable& table, PcError code);
// With keep-last-directory on, puts the selection on the directory just left.
void selectLastDir(EntryTable& table);
// Alt-D after the guard: true when it changed to the root of the typed drive.
bool promptDrive(EntryTable& table);
