/*
 * Turns grid cells into terminal bytes, one cell at a time. encodeCell makes the base printable,
 * then either writes UTF-8 with its marks or hands the base to inOtherLocale, which tries the
 * locale's character, then line drawing, then '?'. The result says whether the bytes belong in the
 * line-drawing set and whether a blank must follow; plainRow acts on both as it joins a row.
 */
#include "terminal/cell_encoding.hpp"

#include <algorithm>
#include <cwchar>
#include "terminal/locale_chars.hpp"
#include "text/char_width.hpp"
#include "text/display_char.hpp"
#include "text/utf8_codec.hpp"

namespace {

// The line-drawing character (terminfo's ACS letter) standing for c, 0 when there is none.
// Double and mixed lines fall back to the single ones, shades to the checkerboard.
char acsIndexOf(char32_t c)
{
    struct Pair {
        char32_t from, to;
        char acs;
    };
    // Both ends of a range count: U+2554 lies in 0x2552 to 0x2554 and gives 'l', as U+250C does.
    // No two ranges overlap, so their order is free.
    static constexpr Pair ranges[] = {
        {0x2500, 0x2500, 'q'}, {0x2502, 0x2502, 'x'}, {0x250C, 0x250C, 'l'}, {0x2510, 0x2510, 'k'},
        {0x2514, 0x2514, 'm'}, {0x2518, 0x2518, 'j'}, {0x251C, 0x251C, 't'}, {0x2524, 0x2524, 'u'},
        {0x252C, 0x252C, 'w'}, {0x2534, 0x2534, 'v'}, {0x253C, 0x253C, 'n'}, {0x2550, 0x2550, 'q'},
        {0x2551, 0x2551, 'x'}, {0x2552, 0x2554, 'l'}, {0x2555, 0x2557, 'k'}, {0x2558, 0x255A, 'm'},
        {0x255B, 0x255D, 'j'}, {0x255E, 0x2560, 't'}, {0x2561, 0x2563, 'u'}, {0x2564, 0x2566, 'w'},
        {0x2567, 0x2569, 'v'}, {0x256A, 0x256C, 'n'}, {0x2591, 0x2593, 'a'}, {0x2588, 0x2588, '0'},
        {0x2191, 0x2191, '-'}, {0x2193, 0x2193, '.'}, {0x2192, 0x2192, '+'}, {0x2190, 0x2190, ','},
        {0x25B2, 0x25B2, '-'}, {0x25BC, 0x25BC, '.'}, {0x25BA, 0x25BA, '+'}, {0x25C4, 0x25C4, ','},
        {0x2666, 0x2666, '`'}, {0x00B0, 0x00B0, 'f'}, {0x00B1, 0x00B1, 'g'}, {0x00B7, 0x00B7, '~'},
        {0x2219, 0x2219, '~'}, {0x25A0, 0x25A0, '~'}, {0x2264, 0x2264, 'y'}, {0x2265, 0x2265, 'z'},
        {0x03C0, 0x03C0, '{'}, {0x2260, 0x2260, '|'}, {0x00A3, 0x00A3, '}'},
    };
    for (const Pair& p : ranges)
        if (c >= p.from && c <= p.to) return p.acs;
    return 0;
}

// In a locale other than UTF-8: one the locale holds, of the width the terminal will give it.
bool localeShows(char32_t c, int cellWidth)
{
    // The bytes are dropped; only whether the conversion succeeds matters. Both width counts must
    // match the cell, or the rest of the row would shift.
    std::string bytes;
    return appendInLocale(bytes, c) && wcwidth(static_cast<wchar_t>(c)) == cellWidth && charColumns(c) == cellWidth;
}

// Only the base arrives here, so combining marks are not sent in such a locale.
EncodedCell inOtherLocale(char32_t base, int cellWidth, const CellEncoding& how)
{
    EncodedCell out;
    if (base >= 0x80 && localeShows(base, cellWidth)) {
        appendInLocale(out.bytes, base);
        return out;
    }
    const char acs = base < 0x80 ? 0 : acsIndexOf(base);
    // ASCII goes out as itself; '?' stays for a character without an ACS letter.
    char byte = static_cast<char>(base < 0x80 ? base : '?');
    if (acs) {
        byte = how.lines ? how.lines->byte[static_cast<unsigned char>(acs)] : 0;
        out.lineDrawing = how.lines && how.lines->inSet[static_cast<unsigned char>(acs)] && how.canDrawLines;
    }
    // What is sent from here on takes one column, so a cell of two needs the blank.
    out.fillRight = cellWidth == 2;
    if (byte == 0) return out;
    // In the line-drawing set the byte goes out unchanged. Outside it, a byte from 0x80 up is
    // converted as the character of that number, 0xB0 as U+00B0; the unsigned cast keeps a signed
    // char from turning into a huge value.
    if (static_cast<unsigned char>(byte) < 0x80 || out.lineDrawing) out.bytes += byte;
    else if (!appendInLocale(out.bytes, static_cast<unsigned char>(byte))) out.bytes += '?';
    return out;
}

}  // namespace

EncodedCell encodeCell(const Text& glyph, int cellWidth, const CellEncoding& how)
{
    // Replaced before it is measured, so the width checked is that of the character really shown.
    char32_t base = displayChar(glyph.empty() ? U' ' : glyph[0]);
    if (!how.utf8) return inOtherLocale(base, cellWidth, how);
    EncodedCell out;
    // A wide character in a one-column cell would push the rest of the row to the right, so U+FFFD
    // stands in for it.
    if (charColumns(base) != cellWidth) {
        base = 0xFFFD;
        out.fillRight = cellWidth == 2;
    }
    appendUtf8(out.bytes, base);
    // Counts marks sent, not characters looked at: those that sendsAsMark refuses use up none of
    // the kMarksPerCell.
    size_t marks = 0;
    for (size_t i = 1; i < glyph.size() && marks < kMarksPerCell; ++i) {
        if (!sendsAsMark(glyph[i])) continue;
        appendUtf8(out.bytes, glyph[i]);
        ++marks;
    }
    return out;
}

std::string plainRow(const ScreenGrid& grid, int row, int width, const CellEncoding& how,
                     const std::string& enterLines, const std::string& leaveLines)
{
    width = std::min(grid.cols, width);
    // Only the glyph decides what is blank, whatever its colour. The empty right half of a wide
    // character is not U" ", so it ends the trimming.
    int end = width;
    while (end > 0 && grid.at(row, end - 1).glyph == U" ") --end;
    std::string out;
    bool drawing = false;
    for (int c = 0; c < end; ++c) {
        const Text& glyphText = grid.at(row, c).glyph;
        if (glyphText.empty()) continue;   // the right half of a wide character
        // A wide character whose right half falls beyond width counts as one column, so encodeCell
        // replaces it rather than letting it run over the edge.
        const bool wide = c + 1 < width && grid.at(row, c + 1).glyph.empty();
        const EncodedCell encoded = encodeCell(glyphText, wide ? 2 : 1, how);
        // The switch goes before the cell's bytes and only where the set changes, so a run of line
        // characters has one enterLines.
        if (encoded.lineDrawing != drawing) out += encoded.lineDrawing ? enterLines : leaveLines;
        drawing = encoded.lineDrawing;
        out += encoded.bytes;
        if (encoded.fillRight) out += ' ';
    }
    // A row ending in line drawing still leaves the set, so text after it is not drawn as lines.
    return drawing ? out + leaveLines : out;
}
