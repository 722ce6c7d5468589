// Terminal cells per character, independent of the C library's locale tables.
#pragma once
#include "platform/text.hpp"

// 0 for combining marks and zero-width characters, 2 for East Asian wide and emoji, else 1.
int charColumns(char32_t c);
int textColumns(const Text& text);
// The longest prefix of text (from index start) that fits into columns cells; returns its length.
size_t charsFittingColumns(const Text& text, size_t start, int columns);
// Cut or pad with blanks to exactly columns cells; a wide character that would straddle the
// edge is replaced by a blank. Combining marks stay with their base character.
Text fitColumns(const Text& text, int columns);
