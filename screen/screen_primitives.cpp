/*
 * Thin calls over the console's Vio and teletype services for the cursor, row colours and one-line
 * scrolling. No state is kept here: the grid's size and the colours are read at each call, so a
 * resize or a new colour setting counts from the next call on.
 */
#include "screen/screen_primitives.hpp"

#include "console/frame_pacing.hpp"
#include "console/virtual_screen.hpp"
#include "state/program_settings.hpp"

const int& screenRows = screenGrid.rows;

namespace {

// Negative lines are percentages of the cell height; attribute -1 hides.
constexpr CursorType kBlockCursor{0, -100, 0, 1};
// From 90% to 100% of the cell height, a bar in its lowest tenth.
constexpr CursorType kUnderlineCursor{-90, -100, 0, 1};
constexpr CursorType kHiddenCursor{-90, -100, 0, -1};

Cell blankFileCell() { return Cell{U" ", programSettings.colors.fileRow}; }

}  // namespace

void clearScreen()
{
    ttyWrite("\x1b[2J");
    ttyFlush();
}

int cursorRow()
{
    int row = 0, col = 0;
    VioGetCurPos(row, col);
    return row;
}

int cursorColumn()
{
    int row = 0, col = 0;
    VioGetCurPos(row, col);
    return col;
}

void setCursor(int column, int row) { VioSetCurPos(row, column); }

void moveToColumn(int column) { setCursor(column, cursorRow()); }

void paintRow(int row, uint8_t attr) { VioWrtNAttr(attr, screenGrid.cols, row, 0); }

void clearWideTail(int row, uint8_t attr)
{
    // Columns 79 to cols - 1 are cols - 79 blanks, 41 of them on a grid of 120. At 80 columns or
    // fewer nothing is written, so column 79 keeps its character.
    if (screenGrid.cols > 80) VioWrtCharStrAtt(Text(screenGrid.cols - 79, U' '), row, 79, attr);
}

void setBlockCursor() { VioSetCurType(kBlockCursor); }

void setUnderlineCursor() { VioSetCurType(kUnderlineCursor); }

void hideCursor() { VioSetCurType(kHiddenCursor); }

void setModeCursor()
{
    if (programSettings.insertMode == 1) setUnderlineCursor();
    else setBlockCursor();
}

void scrollRowsDown(int top, int bottom) { VioScrollDn(top, 0, bottom, screenGrid.cols - 1, 1, blankFileCell()); }

void scrollRowsUp(int top, int bottom) { VioScrollUp(top, 0, bottom, screenGrid.cols - 1, 1, blankFileCell()); }
