// A grid cell as the bytes that show it on the terminal: UTF-8 (base and combining marks), or
// in another locale the locale's own characters, the terminal's line-drawing set and '?'.
#pragma once
#include <array>
#include <string>
#include "terminal/screen_grid.hpp"
#include "text/text.hpp"

// Marks after the base that a cell sends at most (ncurses' CCHARW_MAX less the base).
constexpr size_t kMarksPerCell = 4;

// The terminal's line-drawing characters, indexed by terminfo's ACS letter ('q' the
// horizontal line ...): the byte to send, and whether it is sent in the line-drawing set
// (a terminal without the character gets an ASCII stand-in outside the set).
struct LineDrawingSet {
    std::array<char, 128> byte{};
    std::array<bool, 128> inSet{};
};

struct CellEncoding {
    bool utf8 = true;                          // the locale's set is UTF-8
    bool canDrawLines = false;                 // the terminal has smacs
    const LineDrawingSet* lines = nullptr;     // where the locale is not UTF-8
};

struct EncodedCell {
    std::string bytes;
    bool lineDrawing = false;   // the bytes go in the line-drawing set
    bool fillRight = false;     // a cell of width 2 shown one column wide: a blank follows
};

// The cell's glyph for cellWidth grid columns (1 or 2). A base of another width (a grid whose
// halves do not match) becomes U+FFFD with fillRight; so does a wide character the locale
// cannot show. Counts columns with charColumns, as ncurses does in every UTF-8 locale.
EncodedCell encodeCell(const Text& glyph, int cellWidth, const CellEncoding& how);
// A grid row for the normal screen, at most width columns: each cell as the list shows it,
// trailing blanks dropped, line drawing between enterLines and leaveLines where how needs it.
std::string plainRow(const ScreenGrid& grid, int row, int width, const CellEncoding& how,
                     const std::string& enterLines, const std::string& leaveLines);
