// Code page 437: the glyph table and the byte codec of old description files.
#pragma once
#include <array>
#include <optional>
#include "text/text.hpp"

// The Unicode character of each of the 256 CP437 glyphs (0x00 blank, 0x0F U+263C, 0x10 U+25BA ...).
extern const std::array<char32_t, 256> cp437GlyphTable;
inline char32_t glyph(unsigned char cp437Byte) { return cp437GlyphTable[cp437Byte]; }
// A run of one glyph, for frames and bars.
Text glyphs(unsigned char cp437Byte, int count);

// Bytes 0x00-0x7F as ASCII, 0x80-0xFF through the glyph table.
Text decodeCp437(std::string_view bytes);
// The byte that decodeCp437 turns into c; nullopt when there is none.
std::optional<unsigned char> encodeCp437Char(char32_t c);
// Inverse of decodeCp437; nullopt when a character has no CP437 byte.
std::optional<std::string> encodeCp437(const Text& text);
