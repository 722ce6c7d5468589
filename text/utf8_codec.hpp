// UTF-8 that never loses a byte: invalid bytes travel as U+DC80..U+DCFF.
#pragma once
#include "text/text.hpp"

bool isValidUtf8(std::string_view bytes);
// Every byte that is not part of a valid UTF-8 sequence becomes kRawByteBase + byte.
Text decodeUtf8Lossless(std::string_view bytes);
// Inverse of decodeUtf8Lossless: encodeUtf8Lossless(decodeUtf8Lossless(b)) == b for all b.
std::string encodeUtf8Lossless(const Text& text);
// Plain UTF-8 of one character; a raw-byte code point gives its byte back. Other surrogates
// (from UTF-16 files) and values past U+10FFFF, which decoding UTF-8 never yields, give U+FFFD.
void appendUtf8(std::string& out, char32_t c);
