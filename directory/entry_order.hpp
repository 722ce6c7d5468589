// The order of a listing: directories first, then files, each by folded name.
#pragma once
#include "state/entry_table.hpp"

// Orders the rows as a selection sort over (directory first, folded name) does, including
// among names equal under folding ("README" and "readme"): users see that order, and it is
// kept in O(n log n).
void orderEntries(EntryTable& table);
