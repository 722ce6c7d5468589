// Many names looked up in one table: the answers of findEntry without a pass over the rows.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>
#include "state/entry_table.hpp"

// An open-addressed index of rows by folded name: the last row of each folded name (row + 1,
// 0 for a free slot), a few bits of the name's hash to pass other names by without looking
// at them, and whether other rows share the folded name.
struct FoldedSlot {
    int32_t row = 0;
    uint16_t tag = 0;
    bool several = false;
};
// Eight bytes a row; the exact index holds only the rows whose folded name others share.
struct EntryLookup {
    const EntryTable* table = nullptr;
    std::vector<FoldedSlot> folded;
    std::vector<int32_t> exact;    // by name: the last row of that name
};

// Valid until the table's rows change.
EntryLookup makeEntryLookup(const EntryTable& table);
// What findEntry(table, name) gives: the exact match, else the last folded one, else -1.
int findEntry(const EntryLookup& lookup, const Text& name);
int findPackedEntry(const EntryLookup& lookup, std::string_view packedName);
