// Parked files whose descriptions the live table took: stale once those are on disk.
#pragma once
#include <string>

void rememberTakenParkedFile(const std::string& hostPath);
// Removes every taken parked file but the one just written, and forgets them all.
void removeTakenParkedFiles(const std::string& justWritten);
bool anyTakenParkedFiles();
void forgetTakenParkedFiles();
