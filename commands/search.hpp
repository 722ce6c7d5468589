// Searching names and descriptions of the current directory.
#pragma once
#include "state/entry_table.hpp"

// Asks for the text and the scope, searches from the top; the index found or -1.
int startSearch(EntryTable& table);
// Searches on from the entry after the current one; the index found or -1.
int searchNext(EntryTable& table);
int entryMatchesSearch(const EntryTable& table, int index);
