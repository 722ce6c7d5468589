// Bytes of many short texts in chunks, addressed by 32-bit offsets: a table of a million rows
// holds its texts without a heap block per text, and grows without copying what it holds (a
// block that doubles would hold its old and new copies at once). A text that is replaced stays
// behind as dead bytes until the owner compacts.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

constexpr unsigned kArenaChunkBits = 22;                        // 4 MiB chunks, 1024 of them
constexpr uint32_t kArenaChunkBytes = uint32_t(1) << kArenaChunkBits;

struct TextArena {
    std::vector<char*> chunks;   // from malloc; every one but the last is full
    uint32_t lastUsed = 0;       // bytes of the last chunk handed out
    uint32_t lastCapacity = 0;
    uint64_t size = 0;           // bytes handed out, dead ones included
    uint64_t dead = 0;           // bytes of replaced texts, and the unused ends of full chunks

    TextArena() = default;
    TextArena(const TextArena& other);
    TextArena(TextArena&& other) noexcept;
    TextArena& operator=(TextArena other) noexcept;
    ~TextArena();
};

inline char* arenaAt(const TextArena& arena, uint32_t at)
{
    return arena.chunks[at >> kArenaChunkBits] + (at & (kArenaChunkBytes - 1));
}
// The bytes [start, start + length), which lie in one chunk.
inline std::string_view arenaText(const TextArena& arena, uint32_t start, uint32_t length)
{
    return length == 0 ? std::string_view() : std::string_view(arenaAt(arena, start), length);
}
// Room for length more bytes in one piece, its offset returned; throws std::bad_alloc for a
// text past one chunk or a table past 4 GiB. Pointers into the last chunk are void after it.
uint32_t appendRoomGrowing(TextArena& arena, uint32_t length);
inline uint32_t appendRoom(TextArena& arena, uint32_t length)
{
    if (arena.chunks.empty() || arena.lastUsed + uint64_t(length) > arena.lastCapacity) return appendRoomGrowing(arena, length);
    const uint32_t start = static_cast<uint32_t>(((arena.chunks.size() - 1) << kArenaChunkBits) + arena.lastUsed);
    arena.lastUsed += length;
    arena.size += length;
    return start;
}
void clearArena(TextArena& arena);
// True when dead bytes are both many and more than the live ones: time to compact.
inline bool arenaWasteful(const TextArena& arena) { return arena.dead >= (64 << 10) && arena.dead > arena.size - arena.dead; }
