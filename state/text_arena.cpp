/*
 * Keeps texts in chunks that the arena owns: appendRoomGrowing takes over when appendRoom finds no
 * room in the last chunk, and the destructor frees them. The last chunk grows by doubling up to
 * kArenaChunkBytes; when a text no longer fits even then, a new chunk is opened. Offsets are built
 * from chunk index and position, so they outlast a chunk that moves, while pointers do not.
 */
#include "state/text_arena.hpp"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr size_t kMostChunks = size_t(1) << (32 - kArenaChunkBits);
constexpr uint32_t kFirstBytes = 256;

// A null bytes makes realloc allocate afresh. On failure the old block stays allocated and still
// belongs to the caller.
char* grown(char* bytes, uint32_t capacity)
{
    void* block = std::realloc(bytes, capacity);
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<char*>(block);
}

}  // namespace

// The copy's last chunk gets no spare room, so its next append of any bytes goes through
// appendRoomGrowing. Chunks keep their index, so offsets into other hold for the copy too.
TextArena::TextArena(const TextArena& other)
    : lastUsed(other.lastUsed), lastCapacity(other.lastUsed), size(other.size), dead(other.dead)
{
    chunks.reserve(other.chunks.size());
    for (size_t i = 0; i < other.chunks.size(); ++i) {
        const bool last = i + 1 == other.chunks.size();
        const uint32_t bytes = last ? other.lastUsed : kArenaChunkBytes;
        // One byte at least: realloc may answer null for a size of 0, which grown would take for a
        // failure.
        chunks.push_back(grown(nullptr, bytes ? bytes : 1));
        std::memcpy(chunks.back(), other.chunks[i], bytes);
    }
}

// The counts go to zero along with the chunks, so other is left as an empty arena that can be used
// again.
TextArena::TextArena(TextArena&& other) noexcept
    : chunks(std::move(other.chunks)), lastUsed(std::exchange(other.lastUsed, 0)),
      lastCapacity(std::exchange(other.lastCapacity, 0)), size(std::exchange(other.size, 0)),
      dead(std::exchange(other.dead, 0))
{
    other.chunks.clear();
}

// Taking other by value means a copy that throws does so before this arena changes; the old chunks
// are freed with the parameter.
TextArena& TextArena::operator=(TextArena other) noexcept
{
    std::swap(chunks, other.chunks);
    std::swap(lastUsed, other.lastUsed);
    std::swap(lastCapacity, other.lastCapacity);
    std::swap(size, other.size);
    std::swap(dead, other.dead);
    return *this;
}

TextArena::~TextArena()
{
    for (char* chunk : chunks) std::free(chunk);
}

uint32_t appendRoomGrowing(TextArena& arena, uint32_t length)
{
    if (length > kArenaChunkBytes) throw std::bad_alloc();
    // With lastUsed 4194300 and length 10 the text would cross the chunk's end: the 4 bytes left
    // count as dead and the text starts the next chunk. The sum is made in 64 bits so it cannot
    // wrap.
    if (arena.chunks.empty() || arena.lastUsed + uint64_t(length) > kArenaChunkBytes) {
        if (arena.chunks.size() == kMostChunks) throw std::bad_alloc();
        if (!arena.chunks.empty()) arena.dead += kArenaChunkBytes - arena.lastUsed;
        arena.size += arena.chunks.empty() ? 0 : kArenaChunkBytes - arena.lastUsed;
        // Later chunks are taken whole: pages not yet written cost no memory.
        const uint32_t capacity = arena.chunks.empty() ? kFirstBytes : kArenaChunkBytes;
        arena.chunks.push_back(grown(nullptr, capacity));
        arena.lastUsed = 0;
        arena.lastCapacity = capacity;
    }
    if (arena.lastUsed + length > arena.lastCapacity) {
        // A copy of an arena with nothing handed out has capacity 0, which doubling would never
        // raise. Otherwise 256 with 200 used and 400 wanted goes to 512, then 1024.
        uint64_t capacity = arena.lastCapacity ? arena.lastCapacity : kFirstBytes;
        while (capacity < arena.lastUsed + uint64_t(length)) capacity *= 2;
        arena.lastCapacity = static_cast<uint32_t>(capacity < kArenaChunkBytes ? capacity : kArenaChunkBytes);
        arena.chunks.back() = grown(arena.chunks.back(), arena.lastCapacity);
    }
    const uint32_t start = static_cast<uint32_t>(((arena.chunks.size() - 1) << kArenaChunkBits) + arena.lastUsed);
    arena.lastUsed += length;
    arena.size += length;
    return start;
}

// The old chunks are freed here, not kept for reuse.
void clearArena(TextArena& arena) { arena = TextArena(); }
