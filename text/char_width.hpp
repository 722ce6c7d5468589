// Terminal cells per character: the C library's UTF-8 width table, the one ncurses and most
// Linux terminals and multiplexers count with, read the same way whatever the locale.
#pragma once
#include "text/text.hpp"

// Columns of what the cell shows (see displayChar): 0 for combining marks and other zero-width
// characters, 2 for wide ones (CJK, emoji), 1 for the rest, the unprintable shown as U+FFFD.
int charColumns(char32_t c);
// False where the table holds no printable character: controls, surrogates (raw bytes among
// them), unassigned code points and values past U+10FFFF.
bool isPrintableChar(char32_t c);
int textColumns(const Text& text);
// The longest prefix of text (from index start) that fits into columns cells; returns its length.
size_t charsFittingColumns(const Text& text, size_t start, int columns);
// Cut or pad with blanks to exactly columns cells; a wide character that would straddle the
// edge is replaced by a blank. Combining marks stay with their base character.
Text fitColumns(const Text& text, int columns);
