// Many names looked up in one table: the answers of findEntry without a pass over the rows.
#pragma once
#include <unordered_map>
#include "state/entry_table.hpp"

struct EntryLookup {
    std::unordered_map<Text, int> exact;    // name -> last row of that name
    std::unordered_map<Text, int> folded;   // folded name -> last row of that folded name
};

// Valid until the table's rows change.
EntryLookup makeEntryLookup(const EntryTable& table);
// What findEntry(table, name) gives: the exact match, else the last folded one, else -1.
int findEntry(const EntryLookup& lookup, const Text& name);
