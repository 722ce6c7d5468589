/*
 * Keeps a running XXH3 checksum over one unbroken run of bytes that starts at offset 0. The
 * covered count is both the length hashed so far and the only offset at which new bytes can join,
 * so digestBytes and digestZeros advance it together with the state. Taking a checksum leaves the
 * state as it is, and more bytes may follow.
 */
#include "host/host_content_digest.hpp"

#include <algorithm>
#include <xxhash.h>
#if defined(__x86_64__) && __has_include(<xxh_x86dispatch.h>)
// The library picks the widest vector unit of the machine it runs on (same checksum).
#include <xxh_x86dispatch.h>
#endif

void DigestStateFree::operator()(XXH3_state_s* state) const { XXH3_freeState(state); }

ContentDigest startDigest(uint64_t limit)
{
    ContentDigest digest;
    digest.limit = limit;
    digest.state.reset(XXH3_createState());
    // Allocation failure ends the program elsewhere too; a null state only stops digesting.
    if (digest.state) XXH3_64bits_reset(digest.state.get());
    return digest;
}

void digestBytes(ContentDigest& digest, uint64_t offset, std::string_view bytes)
{
    const uint64_t end = std::min(offset + bytes.size(), digest.limit);
    if (!digest.state || offset > digest.covered || end <= digest.covered) return;
    // With 100 bytes covered, 50 bytes read at offset 80 end at 130: the first 20 are skipped, 30
    // go in.
    const std::string_view fresh = bytes.substr(static_cast<size_t>(digest.covered - offset),
                                                static_cast<size_t>(end - digest.covered));
    XXH3_64bits_update(digest.state.get(), fresh.data(), fresh.size());
    digest.covered = end;
}

void digestZeros(ContentDigest& digest, uint64_t length)
{
    static constexpr char kZeros[64 << 10] = {};
    // The length shrinks even when a null state keeps covered still, so the loop ends either way.
    while (length > 0 && digest.covered < digest.limit) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(length, sizeof kZeros));
        digestBytes(digest, digest.covered, std::string_view(kZeros, piece));
        length -= piece;
    }
}

ContentChecksum digestChecksum(const ContentDigest& digest)
{
    if (!digest.state) return {};
    return ContentChecksum{true, digest.covered, XXH3_64bits_digest(digest.state.get())};
}
