// Many names looked up in one table: the answers of findEntry without a pass over the rows.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>
#include "state/entry_table.hpp"

// An open-addressed index of rows by folded name: per slot, in 32 bits, the last row of each
// folded name (row + 1, 0 for a free slot; rowBits wide), whether other rows share the folded
// name, and in the bits left some of the name's hash, to pass other names by without looking
// at them. Four bytes a slot, two to four slots a row (a power of two); the exact index holds
// only the rows whose folded name others share.
struct FoldedSlot {
    uint32_t bits = 0;
};
struct EntryLookup {
    const EntryTable* table = nullptr;
    unsigned rowBits = 0;
    std::vector<FoldedSlot> folded;
    std::vector<int32_t> exact;    // by name: the last row of that name
};

// Valid until the table's rows change.
EntryLookup makeEntryLookup(const EntryTable& table);
// What findEntry(table, name) gives: the exact match, else the last folded one, else -1.
int findEntry(const EntryLookup& lookup, const Text& name);
int findPackedEntry(const EntryLookup& lookup, std::string_view packedName);
