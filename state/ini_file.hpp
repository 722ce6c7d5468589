// The INI file: where it lives, and the settings written as one switch or viewer association
// per line.
#pragma once
#include <string>
#include <vector>

extern std::string iniFilePath;   // host path bytes

// Sets iniFilePath ($XDG_CONFIG_HOME/talvo2/talvo2.ini or ~/.config/talvo2/talvo2.ini);
// the program path is not used for the place on this host.
void makeIniFilePath(const char* programPath);
bool iniFileReadable();
// Writes the current settings; false when the file could not be written.
bool writeIniFile();
// The lines writeIniFile writes.
std::vector<std::string> iniFileLines();
