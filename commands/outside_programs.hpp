// F3, F4 and F9: the viewer, the editor and the shell on top of the editor.
#pragma once
#include <string>
#include "state/entry_table.hpp"

void ViewFile(EntryTable& table);
void EditFile(EntryTable& table);
void Shell(EntryTable& table);
// The command line F3 runs for the current entry (association chosen, path quoted).
std::string viewerCommandLine(const EntryTable& table, const DirEntry& entry);
std::string editorCommandLine(const EntryTable& table, const DirEntry& entry);
