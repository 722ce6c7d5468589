// The program's text type and the few character rules every layer shares.
#pragma once
#include <string>
#include <string_view>

// A text is a sequence of Unicode characters; lengths, limits and positions count characters.
using Text = std::u32string;

// Host bytes that are not valid UTF-8 are kept one per reserved code point U+DC80..U+DCFF.
constexpr char32_t kRawByteBase = 0xDC00;
inline bool isRawByte(char32_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

// Texts of the program's own messages are ASCII; this widens them.
Text toText(std::string_view ascii);

// Only A-Z fold onto a-z; every other character compares as itself.
inline char32_t foldChar(char32_t c) { return (c >= U'A' && c <= U'Z') ? c + 32 : c; }
inline char32_t upperChar(char32_t c) { return (c >= U'a' && c <= U'z') ? c - 32 : c; }
Text foldText(const Text& text);
// Removes the blanks (U+0020 only) at the end; a text of blanks becomes empty.
void trimTrailingBlanks(Text& text);

// <0, 0, >0 like strcmp, characters compared as unsigned values after foldChar;
// a text that is the beginning of the other comes first.
int compareFolded(const Text& a, const Text& b);
inline bool equalsFolded(const Text& a, const Text& b) { return compareFolded(a, b) == 0; }

// printf-like "%d" helpers the formats use, without going through the C locale.
Text numberText(long long value);
// Right-aligned in width columns with blanks ("%3d" is padNumber(v, 3)).
Text padNumber(long long value, int width);
