// Descriptions a termination parked, offered again at the next start in their directory.
#pragma once
#include "state/entry_table.hpp"

// Called after the first drawList of a pass, once per directory and run: for each parked
// file of this directory (DESCRIPT.ION.unsaved, then the state directory's) that was parked
// in this very directory, asks on the bottom row whether to take its descriptions. Y takes
// each parked row whose text in the file is still the one it was parked against, and asks
// for each row that changed on both sides whether the parked text wins; those become edits
// and mark the table modified. N leaves everything as it is. A file too large to be a
// parked file is not read: the bottom row says so.
void offerParkedDescriptions(EntryTable& table);
// After each command: once the table is saved, the parked files it took are removed.
void removeParkedFilesOnceSaved(const EntryTable& table);
