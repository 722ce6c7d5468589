// Where the program is: drive, drive map, directory and the path text shown to the user.
#pragma once
#include <cstdint>
#include "host/host_paths.hpp"
#include "text/text.hpp"

extern uint32_t currentDrive;       // 1 = A ... 26 = Z
extern uint32_t driveMap;           // bit 0 = A
extern Text currentDirectory;       // "\" at the root, else "\a\b" without a trailing backslash
extern Text displayPath;            // "C:\a\b", at most 70 characters (shortened with "[...]")

void refreshCurrentPath();
// displayPath for a drive and directory ("C:\a"), shortened to exactly 70 characters with
// "[...]" when the directory has more than 68.
Text makeDisplayPath(uint32_t drive, const Text& directory);
// 1..26 for a letter of an existing drive (either case), else -1.
int driveNumberFromLetter(char32_t letter);
// Makes the drive, then the path current (a leading doubled backslash counts once), then
// refreshCurrentPath. False when the path could not be made current; the refreshed state
// tells where we are.
bool changeDirectory(uint32_t drive, const Text& path);
// The host path of an entry of the current directory, as bytes ("/docs/READ ME.TXT"): the
// directory's own host bytes and the entry's, never a path re-read from the program form.
std::string entryHostPath(const Text& name);
// Makes the target's host path current as it is, then refreshCurrentPath.
void changeToTarget(const HostDirTarget& target);
// Back to the directory of the last hostRememberCurrentDir, then refreshCurrentPath.
void returnToRememberedDirectory();
