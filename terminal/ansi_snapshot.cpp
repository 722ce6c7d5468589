/*
 * Renders a grid row as UTF-8 with colour escapes, sending each glyph through displayChar first.
 */
#include "terminal/ansi_snapshot.hpp"

#include "terminal/pc_colors.hpp"
#include "text/display_char.hpp"
#include "text/utf8_codec.hpp"

void appendDisplayUtf8(std::string& out, const Text& glyphText)
{
    for (char32_t c : glyphText) appendUtf8(out, displayChar(c));
}

std::string gridRowAnsi(const ScreenGrid& grid, int row, int colors)
{
    std::string out;
    // No attribute byte equals -1, so the first cell gets its colour sequence whatever its
    // attribute.
    int current = -1;
    for (int col = 0; col < grid.cols && col < 80; ++col) {
        const Cell& cell = grid.at(row, col);
        if (cell.attr != current) {
            out += sgrForAttribute(cell.attr, colors);
            current = cell.attr;
        }
        appendDisplayUtf8(out, cell.glyph);
    }
    return out + "\x1b[0m";
}
