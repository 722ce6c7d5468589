#include "directory/entry_lookup.hpp"

#include <bit>
#include <cstring>
#include <new>

namespace {

constexpr uint64_t kHighBits = 0x8080808080808080ull;
constexpr uint64_t kOnes = 0x0101010101010101ull;

// Eight bytes with A-Z made a-z, every other byte as it is.
uint64_t foldedWord(uint64_t word)
{
    const uint64_t low = word & ~kHighBits;
    const uint64_t atLeastA = low + (0x80 - 'A') * kOnes;
    const uint64_t pastZ = low + (0x7F - 'Z') * kOnes;
    const uint64_t upper = (atLeastA ^ pastZ) & ~word & kHighBits;
    return word | (upper >> 2);
}

template <typename Word>
Word load(const char* p)
{
    Word word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The bytes [i, i + 8) of name, or all from i on when fewer are left: a word that only those
// bytes decide (loads that overlap rather than a copy of the rest).
uint64_t wordAt(std::string_view name, size_t i)
{
    const char* p = name.data();
    const size_t left = name.size() - i;
    if (left >= 8) return load<uint64_t>(p + i);
    if (name.size() >= 8) {
        const uint64_t last = load<uint64_t>(p + name.size() - 8);
        const unsigned drop = 8 * static_cast<unsigned>(8 - left);
        return std::endian::native == std::endian::little ? last >> drop : last << drop;
    }
    if (left >= 4) return load<uint32_t>(p) | uint64_t(load<uint32_t>(p + left - 4)) << 32;
    const auto byte = [p](size_t k) { return uint64_t(static_cast<unsigned char>(p[k])); };
    return byte(0) | byte(left / 2) << 8 | byte(left - 1) << 16;
}

// Of the folded name, so that a name and its other cases start their search at one slot.
uint64_t nameHash(std::string_view name)
{
    // Each word is weighed on its own (a multiply by a constant of its place) and the sums
    // mixed once at the end: the words of a name are hashed side by side, not one after the
    // other.
    static constexpr uint64_t kWeights[4] = {0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0xD6E8FEB86659FD93ull,
                                             0xFF51AFD7ED558CCDull};
    const size_t n = name.size();
    uint64_t h = n * 0x9E3779B97F4A7C15ull;
    if (n > 0 && n < 8) {
        h += foldedWord(wordAt(name, 0)) * kWeights[0];
    } else if (n >= 8) {
        // Whole words, the last one overlapping the one before.
        size_t k = 0;
        for (size_t i = 0; i + 8 < n; i += 8, ++k) h += foldedWord(load<uint64_t>(name.data() + i)) * kWeights[k % 4];
        h += foldedWord(load<uint64_t>(name.data() + n - 8)) * kWeights[k % 4];
    }
    h ^= h >> 32;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// The slot's fields: the row in the low rowBits, then the bit for shared names, then the tag.
int32_t slotRow(const EntryLookup& lookup, FoldedSlot slot)
{
    return static_cast<int32_t>(slot.bits & ((uint32_t(1) << lookup.rowBits) - 1));
}
bool slotSeveral(const EntryLookup& lookup, FoldedSlot slot) { return (slot.bits >> lookup.rowBits) & 1; }
uint32_t tagOf(const EntryLookup& lookup, uint64_t hash)
{
    return static_cast<uint32_t>(hash >> 32) >> (lookup.rowBits + 1) << (lookup.rowBits + 1);
}
bool tagMatches(const EntryLookup& lookup, FoldedSlot slot, uint64_t hash)
{
    return (slot.bits >> (lookup.rowBits + 1) << (lookup.rowBits + 1)) == tagOf(lookup, hash);
}
FoldedSlot slotOf(const EntryLookup& lookup, int32_t row, uint64_t hash, bool several)
{
    return FoldedSlot{static_cast<uint32_t>(row) | uint32_t(several) << lookup.rowBits | tagOf(lookup, hash)};
}

// Folding touches only A-Z, which never occur inside another character's bytes.
[[gnu::always_inline]] inline bool sameFolded(std::string_view a, std::string_view b)
{
    const size_t n = a.size();
    if (n != b.size()) return false;
    if (n < 8) return n == 0 || foldedWord(wordAt(a, 0)) == foldedWord(wordAt(b, 0));
    // Whole words, the last one overlapping the one before: no branch on the length's rest.
    uint64_t differ = 0;
    for (size_t i = 0; i + 8 < n; i += 8)
        differ |= foldedWord(load<uint64_t>(a.data() + i)) ^ foldedWord(load<uint64_t>(b.data() + i));
    differ |= foldedWord(load<uint64_t>(a.data() + n - 8)) ^ foldedWord(load<uint64_t>(b.data() + n - 8));
    return differ == 0;
}

std::string_view rowName(const EntryLookup& lookup, int32_t row)
{
    return packedName(*lookup.table, lookup.table->entries[row - 1]);
}

// The slot of name: the one holding a row of that folded name, else the free one where it goes.
[[gnu::always_inline]] inline size_t foldedSlot(const EntryLookup& lookup, std::string_view name, uint64_t hash)
{
    const size_t mask = lookup.folded.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const FoldedSlot at = lookup.folded[slot];
        const int32_t row = slotRow(lookup, at);
        if (row == 0 || (tagMatches(lookup, at, hash) && sameFolded(rowName(lookup, row), name))) return slot;
    }
}

size_t exactSlot(const EntryLookup& lookup, std::string_view name, uint64_t hash)
{
    const size_t mask = lookup.exact.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const int32_t row = lookup.exact[slot];
        if (row == 0 || rowName(lookup, row) == name) return slot;
    }
}

size_t slotsFor(size_t rows)
{
    size_t size = 16;
    while (size < rows * 2) size *= 2;
    return size;
}

}  // namespace

EntryLookup makeEntryLookup(const EntryTable& table)
{
    EntryLookup lookup;
    lookup.table = &table;
    // Rows 1..n: the bits n + 1 needs, and one bit at least for the tag.
    lookup.rowBits = static_cast<unsigned>(std::bit_width(table.entries.size() + 1));
    if (lookup.rowBits > 30) throw std::bad_alloc();
    lookup.folded.assign(slotsFor(table.entries.size()), FoldedSlot{});
    size_t shared = 0;
    for (int i = 0; i < entryCount(table); ++i) {
        const std::string_view name = packedName(table, table.entries[i]);
        const uint64_t hash = nameHash(name);
        FoldedSlot& slot = lookup.folded[foldedSlot(lookup, name, hash)];
        const bool taken = slotRow(lookup, slot) != 0;
        if (taken && !slotSeveral(lookup, slot)) shared += 2;
        else if (taken) ++shared;
        slot = slotOf(lookup, i + 1, hash, taken || slotSeveral(lookup, slot));
    }
    if (shared == 0) return lookup;
    // Only where a folded name has several rows can the exact one differ from the last.
    lookup.exact.assign(slotsFor(shared), 0);
    for (int i = 0; i < entryCount(table); ++i) {
        const std::string_view name = packedName(table, table.entries[i]);
        const uint64_t hash = nameHash(name);
        if (slotSeveral(lookup, lookup.folded[foldedSlot(lookup, name, hash)])) lookup.exact[exactSlot(lookup, name, hash)] = i + 1;
    }
    return lookup;
}

int findPackedEntry(const EntryLookup& lookup, std::string_view packedName)
{
    if (lookup.table == nullptr) return -1;
    const uint64_t hash = nameHash(packedName);
    const FoldedSlot slot = lookup.folded[foldedSlot(lookup, packedName, hash)];
    if (slotSeveral(lookup, slot))
        if (const int32_t row = lookup.exact[exactSlot(lookup, packedName, hash)]; row != 0) return row - 1;
    return slotRow(lookup, slot) - 1;
}

int findEntry(const EntryLookup& lookup, const Text& name) { return findPackedEntry(lookup, packText(name)); }
