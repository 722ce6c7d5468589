// The settings as every start of talvo2 builds them, the editor's and the shell options'
// alike: start values, then the INI file, then the command line, whose code page alone is
// over the page chosen for a directory (the INI file's is under it).
#pragma once
#include <string>
#include <vector>

// Start values and the INI file (its place made first); sayMissing writes "No INI file
// found." as the editor's start does. The INI file's code page is set aside for finishSettings.
void beginSettings(bool sayMissing);
// After the command line's switches: a code page they named is the command line's; else the
// INI file's stands.
void finishSettings();
// The shell options' own switches taken out of args: "--page NAME" (the names of /P). False,
// said on stderr, for a name that is no code page or a --page without one.
bool takePageOption(std::vector<std::string>& args);
