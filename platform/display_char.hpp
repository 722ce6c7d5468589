// What a cell may show on a terminal: nothing read from a name or a file reaches it raw.
#pragma once

// Control characters as their CP437 glyphs; raw bytes, C1 controls, surrogates, values past
// Unicode and bidi controls as U+FFFD; everything else as itself.
char32_t displayChar(char32_t c);
