// F5 and F6: the current entry copied, or renamed or moved, with its description.
#pragma once
#include "state/entry_table.hpp"

// Unsaved descriptions first pass the guard; then the bottom row asks for the target (F6
// opens with the entry's name, F5 empty): a new name or a directory, absolute or relative to
// the current one. An existing target is replaced only after a Yes; a failure is named with
// the host's reason. True when it was done: the list is to be read again, and carriedName
// says which entry the next pass selects.
bool carryCurrentFile(EntryTable& table, bool move);
// Selects the entry carryCurrentFile named, once.
void selectCarriedEntry(EntryTable& table);
