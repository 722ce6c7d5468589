// The INI file: one switch or viewer association per line.
#pragma once
#include <string>
#include <vector>

extern std::string iniFilePath;   // host path bytes

// Sets iniFilePath ($XDG_CONFIG_HOME/talvo2/talvo2.ini or ~/.config/talvo2/talvo2.ini);
// the program path is not used for the place on this host.
void makeIniFilePath(const char* programPath);
bool iniFileReadable();
// Writes "\nReading INI-File: %s\n", then feeds every line (CRLF or LF ends, a last line
// without an end included) to parseSwitch; "Could not open INI-File\n" when it cannot be opened.
void readIniFile();
// Writes the current settings; false when the file could not be written.
bool writeIniFile();
// The lines writeIniFile writes.
std::vector<std::string> iniFileLines();
