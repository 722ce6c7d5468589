#include "state/entry_table.hpp"

DirEntry& currentEntry(EntryTable& table) { return table.entries[table.currentIndex]; }
