// Deleting the current file and saving the setup.
#pragma once
#include "state/entry_table.hpp"

// F8: asks, deletes, and removes the entry; when no entry is left it ends the pass
// (continueFlag and passResult set to 0).
void DeleteFile(EntryTable& table, int& continueFlag, int& passResult);
// Removes the current entry; returns 1 when the table is empty afterwards.
int removeCurrentEntry(EntryTable& table);
// Alt-I.
void SaveSetup(EntryTable& table);
