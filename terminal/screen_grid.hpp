// The grid of cells a terminal backend draws: what every cell shows, where the cursor is, and
// the band scrolls since the last present. Plain data; the console services fill it.
#pragma once
#include <cstdint>
#include <vector>
#include "text/text.hpp"

struct Cell {
    Text glyph = U" ";          // base character and any combining marks; empty on the right half of a wide character
    uint8_t attr = 7;           // PC attribute: foreground bits 0-3, background bits 4-6
    bool operator==(const Cell&) const = default;
};

enum class CursorShape { Hidden, Underline, Block };

// A band scroll the backend can replay with the terminal's own scrolling.
struct ScrollOp {
    int top = 0, bottom = 0;    // rows of the band, inclusive
    int lines = 0;              // >0 up, <0 down
};

struct ScreenGrid {
    int rows = 25;
    int cols = 80;
    // One vector a row, so a scroll moves rows, not each of their cells.
    std::vector<std::vector<Cell>> cellRows = std::vector<std::vector<Cell>>(25, std::vector<Cell>(80));
    int cursorRow = 0, cursorCol = 0;
    CursorShape cursorShape = CursorShape::Underline;
    bool ansi = false;                    // teletype interprets ESC [2J
    std::vector<ScrollOp> pendingScrolls; // full-width band scrolls since the last present
    unsigned long generation = 0;         // bumped by every change, so presenting can be skipped
    Cell& at(int row, int col) { return cellRows[row][col]; }
    const Cell& at(int row, int col) const { return cellRows[row][col]; }
};

struct VioMode {
    int cols = 80;
    int rows = 25;
};
