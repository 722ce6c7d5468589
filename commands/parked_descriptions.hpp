// Descriptions a termination parked, offered again at the next start in their directory.
#pragma once
#include "state/entry_table.hpp"

// Called after the first drawList of a pass, once per directory and run: for each parked
// file of this directory (DESCRIPT.ION.unsaved, then the state directory's) asks on the
// bottom row whether to take its descriptions. Y makes them edits of their entries and marks
// the table modified; N leaves everything as it is.
void offerParkedDescriptions(EntryTable& table);
// After each command: once the table is saved, the parked files it took are removed.
void removeParkedFilesOnceSaved(const EntryTable& table);
