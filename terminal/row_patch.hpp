// The cheapest change of one terminal row into another: the terminal's own insert or delete of
// characters (which shifts the rest of the row), then the cells that still differ. A typed
// character in the middle of a description costs one cell and an insert instead of the tail.
#pragma once
#include <vector>
#include "terminal/screen_grid.hpp"

// A row as the terminal shows it, one entry a column; nullptr: not known.
using RowCells = std::vector<const Cell*>;

struct RowPatch {
    int shiftAt = 0;            // column of the insert or the delete
    int shift = 0;              // > 0: cells inserted at shiftAt, < 0: cells deleted there, 0: neither
    std::vector<int> redraw;    // the columns to draw afterwards, ascending
};

// What shown (as long as wanted, the terminal's width) needs to show wanted. A shift of up to
// maxShift cells is taken when it leaves more than shiftCost fewer cells to draw. The cells a
// shift frees (inserted, or moved in at the right edge) show fill, where the terminal fills
// them with the colours in force; nullptr: they are unknown and among those drawn.
RowPatch planRowPatch(const RowCells& shown, const RowCells& wanted, int maxShift, int shiftCost,
                      const Cell* fill = nullptr);
// The row after the terminal inserted (shift > 0) or deleted (shift < 0) cells at column at:
// the cells past the right edge are lost, the freed ones show fill.
RowCells shiftedRowCells(const RowCells& shown, int at, int shift, const Cell* fill);
