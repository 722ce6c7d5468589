// The rows' texts in the table's two arenas: names, written once by the listing, and the
// blocks of description and extension, written as the description file is read.
#include <cassert>
#include <cstring>
#include <functional>
#include <new>
#include "state/entry_table.hpp"

namespace {

// A row keeps its byte counts in uint16_t, so a longer text would be cut silently by the casts
// below.
constexpr uint32_t kMostFieldBytes = UINT16_MAX;


// Blocks start at whatever byte the arena has reached, so the number is copied out with memcpy
// rather than read through a uint32_t pointer, which may be misaligned.
uint32_t field(const TextArena& arena, uint32_t at)
{
    uint32_t value;
    std::memcpy(&value, arenaAt(arena, at), sizeof value);
    return value;
}

// The length is the first field of a block that has an extension, so textStart itself points at
// it; without the flag those bytes belong to something else and are not read.
uint32_t extensionBytes(const EntryTable& table, const DirEntry& entry)
{
    return entry.hasExtension ? field(table.texts, entry.textStart) : 0;
}

// The index follows the extension's length when there is one: it is at textStart + 4 then, else at
// textStart. The -1 for none is what writeBlock takes as "write no index".
int32_t readTextIndex(const EntryTable& table, const DirEntry& entry)
{
    if (!entry.hasReadText) return -1;
    return static_cast<int32_t>(field(table.texts, entry.textStart + (entry.hasExtension ? 4 : 0)));
}

// The whole block as the row describes it now: with both header fields, a description of 10 bytes
// and an extension of 6, that is 8 + 10 + 6 = 24. Ask before changing the row's flags or
// descriptionBytes, or the old block is measured wrongly.
uint32_t blockBytes(const EntryTable& table, const DirEntry& entry)
{
    return textHeaderBytes(entry) + entry.descriptionBytes + extensionBytes(table, entry);
}

// Used by asserts alone, hence maybe_unused. A row outside the table would keep its old start when
// a compaction moves the texts, since that updates table.entries only.
[[maybe_unused]] bool inTable(const EntryTable& table, const DirEntry& entry)
{
    return &entry >= table.entries.data() && &entry < table.entries.data() + table.entries.size();
}

bool inLastChunk(const TextArena& arena, std::string_view text)
{
    if (arena.chunks.empty() || text.empty()) return false;
    // Comparing pointers into unrelated memory with <= has no specified result; std::less_equal
    // gives a total order. The end counts as inside, which at worst costs a needless copy.
    const std::less_equal<const char*> atMost;
    const char* last = arena.chunks.back();
    return atMost(last, text.data()) && atMost(text.data(), last + arena.lastCapacity);
}

// Copies the live names in row order into a fresh arena. Each old start is read before it is
// replaced, and the old arena goes only after the last row; views from packedName are invalid
// afterwards.
void compactNames(EntryTable& table)
{
    TextArena kept;
    for (DirEntry& entry : table.entries) {
        const uint32_t start = appendRoom(kept, entry.nameBytes);
        if (entry.nameBytes) std::memcpy(arenaAt(kept, start), arenaAt(table.names, entry.nameStart), entry.nameBytes);
        entry.nameStart = start;
    }
    table.names = std::move(kept);
}

void compactTexts(EntryTable& table)
{
    TextArena kept;
    for (DirEntry& entry : table.entries) {
        // Measured while textStart still points into the old arena, because the extension's length
        // is read from the block itself. The block then moves as one piece, so its flags and inner
        // order stay true.
        const uint32_t bytes = blockBytes(table, entry);
        const uint32_t start = appendRoom(kept, bytes);
        if (bytes) std::memcpy(arenaAt(kept, start), arenaAt(table.texts, entry.textStart), bytes);
        entry.textStart = start;
    }
    table.texts = std::move(kept);
}

// Where the new bytes of a text go: over the old ones when they fit, else at the end.
uint32_t placeFor(TextArena& arena, uint32_t oldStart, uint32_t oldBytes, uint32_t newBytes)
{
    // With 10 old bytes, 7 new ones stay in place and leave 3 dead; 12 new ones go to the end and
    // leave 10 dead. The row remembers no spare room: growing from 7 to 9 later moves the text
    // although the 10 bytes would have held it.
    if (newBytes <= oldBytes) {
        arena.dead += oldBytes - newBytes;
        return oldStart;
    }
    arena.dead += oldBytes;
    return appendRoom(arena, newBytes);
}

// Called before anything is written, so a text that is too long leaves the row as it was. The
// extension is not held to this limit, having a 32-bit length of its own.
void checkFieldBytes(size_t bytes)
{
    if (bytes > kMostFieldBytes) throw std::bad_alloc();
}

// A block of the description alone, the most frequent kind, written without assembling it.
void writeDescriptionBlock(EntryTable& table, DirEntry& entry, std::string_view description)
{
    const uint32_t bytes = static_cast<uint32_t>(description.size());
    const uint32_t oldBytes = blockBytes(table, entry);
    std::string copy;
    // Growing may move the last chunk and leave the view dangling, so a description lying there is
    // copied out first. One that fits is written in place and needs no copy.
    if (bytes > oldBytes && inLastChunk(table.texts, description)) description = copy.assign(description);
    const uint32_t start = placeFor(table.texts, entry.textStart, oldBytes, bytes);
    // Source and target can overlap: when a header is dropped, the description slides 4 or 8 bytes
    // down within its own block.
    if (bytes) std::memmove(arenaAt(table.texts, start), description.data(), bytes);
    entry.textStart = start;
    entry.descriptionBytes = static_cast<uint16_t>(bytes);
    entry.hasExtension = false;
    entry.hasReadText = false;
    // Comes last, because compactTexts measures this row too and needs its start, length and flags
    // to agree.
    if (arenaWasteful(table.texts)) compactTexts(table);
}

// The row's block made anew; the texts may lie in the arena itself.
void writeBlock(EntryTable& table, DirEntry& entry, std::string_view description, std::string_view extension,
                int32_t readText)
{
    assert(inTable(table, entry));
    checkFieldBytes(description.size());
    if (extension.empty() && readText < 0) return writeDescriptionBlock(table, entry, description);
    // Both views are gathered here before the arena is touched, so they may point into the block
    // being replaced. The buffer keeps its capacity from call to call.
    static thread_local std::string block;
    block.clear();
    const auto put = [](uint32_t value) { block.append(reinterpret_cast<const char*>(&value), sizeof value); };
    // The order of these two fields is the one readTextIndex and extensionBytes rely on.
    if (!extension.empty()) put(static_cast<uint32_t>(extension.size()));
    if (readText >= 0) put(static_cast<uint32_t>(readText));
    block.append(description).append(extension);
    // The old size is taken while the row's fields still describe the old block.
    const uint32_t start = placeFor(table.texts, entry.textStart, blockBytes(table, entry), static_cast<uint32_t>(block.size()));
    if (!block.empty()) std::memcpy(arenaAt(table.texts, start), block.data(), block.size());
    entry.textStart = start;
    entry.descriptionBytes = static_cast<uint16_t>(description.size());
    entry.hasExtension = !extension.empty();
    entry.hasReadText = readText >= 0;
    if (arenaWasteful(table.texts)) compactTexts(table);
}

}  // namespace

std::string_view packedExtension(const EntryTable& table, const DirEntry& entry)
{
    return arenaText(table.texts, entry.textStart + textHeaderBytes(entry) + entry.descriptionBytes,
                     extensionBytes(table, entry));
}

// The pointer goes into a vector, so it is valid only until table.readTexts next grows or is
// emptied.
const PackedText* readTextOf(const EntryTable& table, const DirEntry& entry)
{
    const int32_t index = readTextIndex(table, entry);
    if (index < 0) return nullptr;
    assert(static_cast<size_t>(index) < table.readTexts.size());
    return &table.readTexts[static_cast<size_t>(index)];
}

void setPackedName(EntryTable& table, DirEntry& entry, std::string_view packed)
{
    assert(inTable(table, entry));
    checkFieldBytes(packed.size());
    // Only growing the last chunk moves bytes: a name taken from there is copied first.
    std::string copy;
    if (inLastChunk(table.names, packed)) packed = copy.assign(packed);
    const uint32_t start = placeFor(table.names, entry.nameStart, entry.nameBytes, static_cast<uint32_t>(packed.size()));
    // The new name may be a piece of the row's own old one, so the ranges can overlap.
    if (!packed.empty()) std::memmove(arenaAt(table.names, start), packed.data(), packed.size());
    entry.nameStart = start;
    entry.nameBytes = static_cast<uint16_t>(packed.size());
    if (arenaWasteful(table.names)) compactNames(table);
}

void setPackedTexts(EntryTable& table, DirEntry& entry, std::string_view description, std::string_view extension)
{
    writeBlock(table, entry, description, extension, readTextIndex(table, entry));
}

void setEntryDescription(EntryTable& table, DirEntry& entry, const Text& text)
{
    writeBlock(table, entry, packText(text), packedExtension(table, entry), readTextIndex(table, entry));
}

void setEntryExtension(EntryTable& table, DirEntry& entry, const Text& text)
{
    writeBlock(table, entry, packedDescription(table, entry), packText(text), readTextIndex(table, entry));
}

void setReadText(EntryTable& table, DirEntry& entry, int32_t readText)
{
    // The index sits before the texts, so setting or removing it rewrites the whole block: a lone
    // description of 10 bytes becomes 14 with an index and moves to the end.
    writeBlock(table, entry, packedDescription(table, entry), packedExtension(table, entry), readText);
}

void clearRowTexts(EntryTable& table)
{
    for (DirEntry& entry : table.entries) {
        entry.textStart = 0;
        entry.descriptionBytes = 0;
        // The flags must go with the texts, or a later read would look for header fields in the
        // emptied arena. table.readTexts is left as it is.
        entry.hasExtension = false;
        entry.hasReadText = false;
    }
    clearArena(table.texts);
}

DirEntry& addEntry(EntryTable& table, std::string_view packedName)
{
    // The row joins the table before it gets its name, as setPackedName requires. The returned
    // reference holds until rows are next added or removed.
    DirEntry& entry = table.entries.emplace_back();
    setPackedName(table, entry, packedName);
    return entry;
}

void removeEntry(EntryTable& table, int index)
{
    DirEntry& entry = table.entries[static_cast<size_t>(index)];
    // The bytes are counted as dead while the row still exists to tell their number. No compaction
    // happens here; the next text change that finds the arena wasteful does it. The index must be
    // that of an existing row.
    table.names.dead += entry.nameBytes;
    table.texts.dead += blockBytes(table, entry);
    table.entries.erase(table.entries.begin() + index);
}

// Offsets stay valid because the arenas are copied whole, and readTexts comes along because the
// blocks hold indexes into it. A row's sourceLine still counts in from's lines, which are not
// copied.
void copyRows(EntryTable& to, const EntryTable& from)
{
    to.entries = from.entries;
    to.names = from.names;
    to.texts = from.texts;
    to.readTexts = from.readTexts;
}
