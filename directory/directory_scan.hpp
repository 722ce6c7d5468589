// Filling the entry table from the current directory, and looking names up in it.
#pragma once
#include "state/entry_table.hpp"

// Fills an empty table from the current directory, then sorts it, with the console messages
// and progress dots. Returns 0, or the search's error code after its message was written
// (the caller ends the program with exit code 1).
int scanDirectory(EntryTable& table);
// The message of a search that could not start: "No Files found. (Errorcode:5)".
Text searchFailedText(int code);
// Directories first, then files, each by folded name; a selection sort with one dot per pass.
void sortEntries(EntryTable& table);
// Index of the row whose name equals name exactly; failing that, the last row whose name
// equals it with A-Z folded; -1 when none.
int findEntry(const EntryTable& table, const Text& name);

// "dd.mm.yy" and "hh:mm" of packed FAT date and time.
Text fatDateText(uint16_t fatDate);
Text fatTimeText(uint16_t fatTime);
