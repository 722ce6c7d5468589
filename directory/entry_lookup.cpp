/*
 * Builds two hash indexes over the table's rows, one by exact name and one by folded name, and
 * answers lookups from them, exact first. Building and searching share slotOf, so a name is found
 * along the same probe path that stored it. The lookup points at the table and reads names from
 * its rows, so the table must outlive it.
 */
#include "directory/entry_lookup.hpp"

namespace {

uint64_t nameHash(std::string_view name, bool fold)
{
    uint64_t h = 1469598103934665603ull;
    for (char c : name) {
        const unsigned char b = static_cast<unsigned char>(c);
        h = (h ^ (fold ? foldChar(b) : b)) * 1099511628211ull;
    }
    // The mask keeps only low bits, so high ones are mixed into them.
    return h ^ (h >> 29);
}

bool sameName(std::string_view a, std::string_view b, bool fold)
{
    return fold ? equalsFoldedPacked(a, b) : a == b;
}

// The slot of name: the one holding a row of that name, else the free one where it goes.
size_t slotOf(const EntryLookup& lookup, const std::vector<int32_t>& slots, std::string_view name, bool fold)
{
    // The slot count is a power of two, so the mask wraps the probe; at least half the slots stay
    // free, which ends the loop.
    const size_t mask = slots.size() - 1;
    for (size_t slot = nameHash(name, fold) & mask;; slot = (slot + 1) & mask) {
        const int32_t row = slots[slot];
        if (row == 0 || sameName(lookup.table->entries[row - 1].name, name, fold)) return slot;
    }
}

}  // namespace

EntryLookup makeEntryLookup(const EntryTable& table)
{
    EntryLookup lookup;
    lookup.table = &table;
    size_t size = 16;
    while (size < table.entries.size() * 2) size *= 2;
    lookup.exact.assign(size, 0);
    lookup.folded.assign(size, 0);
    // A repeated name overwrites its slot, so the last row wins: README at row 0 and readme at row
    // 2 leave 3 in the folded slot.
    for (int i = 0; i < entryCount(table); ++i) {
        const std::string_view name = table.entries[i].name;
        lookup.exact[slotOf(lookup, lookup.exact, name, false)] = i + 1;
        lookup.folded[slotOf(lookup, lookup.folded, name, true)] = i + 1;
    }
    return lookup;
}

int findPackedEntry(const EntryLookup& lookup, std::string_view packedName)
{
    if (lookup.table == nullptr) return -1;
    if (const int32_t row = lookup.exact[slotOf(lookup, lookup.exact, packedName, false)]; row != 0) return row - 1;
    // A free slot holds 0, so a miss gives -1.
    return lookup.folded[slotOf(lookup, lookup.folded, packedName, true)] - 1;
}

int findEntry(const EntryLookup& lookup, const Text& name) { return findPackedEntry(lookup, packText(name)); }
