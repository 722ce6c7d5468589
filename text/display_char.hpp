// What a cell may show on a terminal: nothing read from a name or a file reaches it raw.
#pragma once
#include "text/text.hpp"

// Control characters as their CP437 glyphs; what the width table cannot print (raw bytes, C1
// controls, surrogates, unassigned code points, values past Unicode) and bidi controls as
// U+FFFD; everything else as itself.
char32_t displayChar(char32_t c);
// Only the control characters (U+0000-U+001F, U+007F) as their CP437 glyphs: for text the
// teletype writes, which must never move the cursor or start an escape sequence.
char32_t controlGlyph(char32_t c);
Text withControlGlyphs(Text text);
// A description's line break (U+000A, from other tools' multi-line descriptions) takes one
// cell and shows as a pilcrow: its CP437 glyph would read as a stray control character.
constexpr char32_t kLineBreakGlyph = U'\u00B6';
Text withLineBreakGlyphs(Text description);
// Whether a zero-width character goes out to the terminal after its base. Joiners, variation
// selectors and the other invisible format characters stay in the text but are not sent:
// terminals that join emoji sequences, or count such a character as a column, would give the
// cell another width than the grid's.
bool sendsAsMark(char32_t c);
