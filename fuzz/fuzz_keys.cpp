// Terminal bytes in, keys out: the decoder always makes progress, never hands out a key that
// is not a character or a known extended key, and never stalls once the pause has passed.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include "platform/key_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The trie is built once; the paste state is all an input can change.
    static KeyDecoder decoder;
    decoder.inPaste = false;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    while (!bytes.empty()) {
        DecodedKey decoded = decodeKey(decoder, bytes);
        if (decoded.status == DecodedKey::Status::Incomplete) decoded = decodeKey(decoder, bytes, true);
        if (decoded.status == DecodedKey::Status::Incomplete) std::abort();
        if (decoded.used == 0 || decoded.used > bytes.size()) std::abort();
        if (decoded.status == DecodedKey::Status::Complete) {
            const Key& k = decoded.key;
            if (k.prefix == -1 && (k.code <= 0 || k.code > 0x10FFFF || (k.code >= 0xD800 && k.code <= 0xDFFF))) std::abort();
            if (k.prefix != -1 && k.prefix != 0 && k.prefix != 0xE0) std::abort();
            if (k.prefix != -1 && (k.code <= 0 || k.code > 0xFF)) std::abort();
        }
        bytes.remove_prefix(decoded.used);
    }
    return 0;
}
