#include "text/display_char.hpp"

#include "text/char_width.hpp"
#include "text/cp437.hpp"

namespace {

// Bidi controls would reorder the rest of the row on the terminal.
bool isBidiControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Zero-width characters that draw nothing of their own: Mongolian variation selectors, zero
// width space and joiners, word joiner and invisible operators, deprecated format controls,
// variation selectors, the byte order mark, interlinear annotation, Egyptian, shorthand and
// musical format controls, tags and the supplementary variation selectors.
bool isInvisibleFormat(char32_t c)
{
    struct Range {
        char32_t first, last;
    };
    static constexpr Range ranges[] = {
        {0x180B, 0x180F},   {0x200B, 0x200D},   {0x2060, 0x2065},   {0x206A, 0x206F},
        {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x13430, 0x1343F},
        {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    for (const Range& r : ranges)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

}  // namespace

char32_t controlGlyph(char32_t c)
{
    return c < 0x20 || c == 0x7F ? glyph(static_cast<unsigned char>(c)) : c;
}

Text withControlGlyphs(Text text)
{
    for (char32_t& c : text) c = controlGlyph(c);
    return text;
}

Text withLineBreakGlyphs(Text description)
{
    for (char32_t& c : description)
        if (c == U'\n') c = kLineBreakGlyph;
    return description;
}

char32_t displayChar(char32_t c)
{
    if (c < 0x20 || c == 0x7F) return controlGlyph(c);
    if (c < 0x7F) return c;
    if (!isPrintableChar(c) || isBidiControl(c)) return 0xFFFD;
    return c;
}

bool sendsAsMark(char32_t c) { return charColumns(c) == 0 && !isInvisibleFormat(c); }
