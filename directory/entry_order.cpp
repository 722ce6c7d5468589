#include "directory/entry_order.hpp"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace {

// A row's place, cheap to compare: files after directories, then the first sixteen folded
// bytes of the name, zero-padded. Where two prefixes differ the names differ the same way;
// equal prefixes leave it to the whole names.
struct SortKey {
    uint64_t head = 0;
    uint64_t next = 0;
    uint32_t row = 0;
    bool file = false;
};

uint64_t foldedWord(std::string_view name, size_t from)
{
    uint64_t word = 0;
    for (size_t i = from; i < from + 8; ++i)
        word = (word << 8) | (i < name.size() ? foldChar(static_cast<unsigned char>(name[i])) : 0);
    return word;
}

SortKey keyOf(const EntryTable& table, size_t index)
{
    const DirEntry& row = table.entries[index];
    const std::string_view name = packedName(table, row);
    return SortKey{foldedWord(name, 0), foldedWord(name, 8), static_cast<uint32_t>(index), !row.isDirectory};
}

// <0, 0, >0 as the selection sort's comparison of the two rows.
int compareKeys(const EntryTable& table, const SortKey& a, const SortKey& b)
{
    if (a.file != b.file) return a.file ? 1 : -1;
    if (a.head != b.head) return a.head < b.head ? -1 : 1;
    if (a.next != b.next) return a.next < b.next ? -1 : 1;
    return compareFoldedPacked(packedName(table, table.entries[a.row]), packedName(table, table.entries[b.row]));
}

// Each row's rank in the order, equal for rows the comparison cannot tell apart; false in
// tied when every rank is its own.
std::vector<uint32_t> ranksOf(const EntryTable& table, bool& tied)
{
    const size_t rows = table.entries.size();
    std::vector<SortKey> keys(rows);
    for (size_t i = 0; i < rows; ++i) keys[i] = keyOf(table, i);
    std::sort(keys.begin(), keys.end(),
              [&table](const SortKey& a, const SortKey& b) { return compareKeys(table, a, b) < 0; });
    std::vector<uint32_t> rank(rows);
    uint32_t next = 0;
    tied = false;
    for (size_t k = 0; k < keys.size(); ++k) {
        const bool same = k > 0 && compareKeys(table, keys[k - 1], keys[k]) == 0;
        tied = tied || same;
        if (k > 0 && !same) ++next;
        rank[keys[k].row] = next;
    }
    return rank;
}

// Where every rank differs, the order of the ranks.
std::vector<uint32_t> rankOrder(const std::vector<uint32_t>& rank)
{
    std::vector<uint32_t> from(rank.size());
    for (size_t row = 0; row < rank.size(); ++row) from[rank[row]] = static_cast<uint32_t>(row);
    return from;
}

// The selection sort step by step: step i takes the first position from i on that holds the
// smallest rank and swaps its row with the one at i. A tournament tree keeps, per node, the
// smallest (rank, position) of its span; finished positions hold the largest key.
std::vector<uint32_t> selectionOrder(const std::vector<uint32_t>& rank)
{
    const size_t n = rank.size();
    size_t leaves = 1;
    while (leaves < n) leaves *= 2;
    std::vector<uint64_t> tree(2 * leaves, UINT64_MAX);
    std::vector<uint32_t> from(n);
    std::iota(from.begin(), from.end(), 0u);
    const auto keyAt = [&](size_t pos) { return (uint64_t{rank[from[pos]]} << 32) | pos; };
    const auto set = [&](size_t pos, uint64_t key) {
        size_t node = leaves + pos;
        tree[node] = key;
        for (node /= 2; node >= 1; node /= 2) tree[node] = std::min(tree[2 * node], tree[2 * node + 1]);
    };
    for (size_t pos = 0; pos < n; ++pos) tree[leaves + pos] = keyAt(pos);
    for (size_t node = leaves - 1; node >= 1; --node) tree[node] = std::min(tree[2 * node], tree[2 * node + 1]);
    for (size_t i = 0; i + 1 < n; ++i) {
        const size_t m = tree[1] & 0xFFFFFFFFu;
        if (m != i) {
            std::swap(from[i], from[m]);
            set(m, keyAt(m));
        }
        set(i, UINT64_MAX);
    }
    return from;
}

// rows[i] becomes the row that was at from[i], cycle by cycle, each row moved once.
void permute(std::vector<DirEntry>& rows, std::vector<uint32_t>& from)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (from[i] == i) continue;
        DirEntry held = std::move(rows[i]);
        size_t j = i;
        while (from[j] != i) {
            const size_t next = from[j];
            rows[j] = std::move(rows[next]);
            from[j] = static_cast<uint32_t>(j);
            j = next;
        }
        rows[j] = std::move(held);
        from[j] = static_cast<uint32_t>(j);
    }
}

}  // namespace

void orderEntries(EntryTable& table)
{
    if (table.entries.size() < 2) return;
    bool tied = false;
    const std::vector<uint32_t> rank = ranksOf(table, tied);
    // Without ties any sort gives the selection sort's order.
    std::vector<uint32_t> from = tied ? selectionOrder(rank) : rankOrder(rank);
    permute(table.entries, from);
}
