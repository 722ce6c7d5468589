// UTF-16 in either byte order, lossless for lone surrogates and a trailing odd byte.
#pragma once
#include "text/text.hpp"

// A lone surrogate decodes to itself. A trailing odd byte b decodes to kOddByteBase + b, past
// U+10FFFF so it cannot be taken for any code unit; encodeUtf16 writes it back as that one byte.
constexpr char32_t kOddByteBase = 0x110000;
inline bool isOddByte(char32_t c) { return c >= kOddByteBase && c <= kOddByteBase + 0xFF; }

// The bytes carry no byte order mark (a leading FEFF decodes as U+FEFF).
Text decodeUtf16(std::string_view bytes, bool bigEndian);
// Any other value past U+10FFFF is written as U+FFFD.
std::string encodeUtf16(const Text& text, bool bigEndian);
