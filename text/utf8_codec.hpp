// UTF-8 that never loses a byte: invalid bytes travel as U+DC80..U+DCFF.
#pragma once
#include "text/text.hpp"

// One sequence at bytes[i], by Unicode's table of well-formed byte ranges (the narrowed
// second-byte ranges after E0, ED, F0 and F4 exclude overlong forms, surrogates and values
// past U+10FFFF). The one home of UTF-8 validity: the codec and the key decoder both ask it.
struct Utf8Step {
    enum class Kind { Valid, Invalid, Truncated };
    Kind kind = Kind::Invalid;
    char32_t c = 0;       // Valid: the character
    size_t length = 0;    // Valid: bytes of the sequence; Invalid: bytes before the first that
                          // cannot be part of it (at least 1); Truncated: the bytes present
};
Utf8Step utf8StepAt(std::string_view bytes, size_t i);
bool isUtf8Continuation(unsigned char b);
bool isValidUtf8(std::string_view bytes);
// Every byte that is not part of a valid UTF-8 sequence becomes kRawByteBase + byte.
Text decodeUtf8Lossless(std::string_view bytes);
// Inverse of decodeUtf8Lossless: encodeUtf8Lossless(decodeUtf8Lossless(b)) == b for all b.
std::string encodeUtf8Lossless(const Text& text);
// Plain UTF-8 of one character; a raw-byte code point gives its byte back. Other surrogates
// (from UTF-16 files) and values past U+10FFFF, which decoding UTF-8 never yields, give U+FFFD.
void appendUtf8(std::string& out, char32_t c);
