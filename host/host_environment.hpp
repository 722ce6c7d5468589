// Start values the environment gives: the outside programs and where the INI file lives.
#pragma once
#include <string>

// Start values from the environment: $PAGER or "less"; $VISUAL, else $EDITOR, else "vi";
// $SHELL or "/bin/sh". Empty variables count as unset.
std::string defaultViewerProgram();
std::string defaultEditorProgram();
std::string shellProgram();
// "$XDG_CONFIG_HOME/talvo2/talvo2.ini", with "~/.config" when XDG_CONFIG_HOME is unset or empty.
std::string iniFileLocation();
// The path with the home directory it begins with written as "~" ("~/.config/talvo2/talvo2.ini").
std::string homeShortenedPath(const std::string& path);
// Creates the directories above a file path when missing; false on failure.
bool makeParentDirectories(const std::string& filePath);
