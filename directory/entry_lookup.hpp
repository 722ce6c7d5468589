// Many names looked up in one table: the answers of findEntry without a pass over the rows.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>
#include "state/entry_table.hpp"

// Two open-addressed indexes of rows (row + 1, 0 for a free slot): a few bytes per row.
struct EntryLookup {
    const EntryTable* table = nullptr;
    std::vector<int32_t> exact;    // by name: the last row of that name
    std::vector<int32_t> folded;   // by folded name: the last row of that folded name
};

// Valid until the table's rows change.
EntryLookup makeEntryLookup(const EntryTable& table);
// What findEntry(table, name) gives: the exact match, else the last folded one, else -1.
int findEntry(const EntryLookup& lookup, const Text& name);
int findPackedEntry(const EntryLookup& lookup, std::string_view packedName);
