// A checksum of a file's first bytes, taken as they pass by in file order (XXH3, 64 bits):
// the reader takes one while it reads, a save another while it copies, and the two tell
// whether the bytes a save copies by position are still the ones read.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

// What a table keeps of the file it read or wrote: the checksum of its first length bytes.
struct ContentChecksum {
    bool taken = false;
    uint64_t length = 0;
    uint64_t value = 0;
    friend bool operator==(const ContentChecksum&, const ContentChecksum&) = default;
};

struct XXH3_state_s;
struct DigestStateFree {
    void operator()(XXH3_state_s* state) const;
};

// Bytes [0, covered) have gone in; those at or beyond limit never do.
struct ContentDigest {
    uint64_t covered = 0;
    uint64_t limit = UINT64_MAX;
    std::unique_ptr<XXH3_state_s, DigestStateFree> state;
};
ContentDigest startDigest(uint64_t limit = UINT64_MAX);
// Bytes read at offset: the part that continues the covered bytes goes in, the rest is
// ignored (read out of order, or before).
void digestBytes(ContentDigest& digest, uint64_t offset, std::string_view bytes);
// length zero bytes at the covered end (a hole of a sparse file reads as zeros).
void digestZeros(ContentDigest& digest, uint64_t length);
ContentChecksum digestChecksum(const ContentDigest& digest);
