#include "platform/display_char.hpp"

#include "platform/cp437.hpp"

namespace {

// Bidi controls would reorder the rest of the row on the terminal.
bool isBidiControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

char32_t displayChar(char32_t c)
{
    if (c < 0x20 || c == 0x7F) return glyph(static_cast<unsigned char>(c));
    if ((c >= 0x80 && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF || isBidiControl(c))
        return 0xFFFD;
    return c;
}
