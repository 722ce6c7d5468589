#include "directory/entry_lookup.hpp"

EntryLookup makeEntryLookup(const EntryTable& table)
{
    EntryLookup lookup;
    lookup.exact.reserve(table.count);
    lookup.folded.reserve(table.count);
    for (int i = 0; i < table.count; ++i) {
        lookup.exact[table.entries[i].name] = i;
        lookup.folded[foldText(table.entries[i].name)] = i;
    }
    return lookup;
}

int findEntry(const EntryLookup& lookup, const Text& name)
{
    if (const auto hit = lookup.exact.find(name); hit != lookup.exact.end()) return hit->second;
    if (const auto hit = lookup.folded.find(foldText(name)); hit != lookup.folded.end()) return hit->second;
    return -1;
}
