// Parked files whose descriptions the live table took: stale once those are on disk.
#pragma once
#include <string>

// The parked file of the current directory in the state directory ("" when there is none).
std::string parkedFileOfCurrentDirectory();
void rememberTakenParkedFile(const std::string& hostPath);
// Removes every taken parked file but the one just written, and forgets them all.
void removeTakenParkedFiles(const std::string& justWritten);
bool anyTakenParkedFiles();
void forgetTakenParkedFiles();
