// The free functions every screen-writing module uses over the console services.
#pragma once
#include <cstdint>
#include "text/text.hpp"

// Text rows after start-up, at least 25; follows the terminal on a resize. The grid's own
// row count, so the two never disagree.
extern const int& screenRows;

// ESC [2J through teletype output, flushed: blank screen, cursor at row 0, column 0.
void clearScreen();
int cursorRow();
int cursorColumn();
// Column first, as the callers have it.
void setCursor(int column, int row);
// The cursor stays on its row.
void moveToColumn(int column);
// The cells of the row (80, or the grid's width in the wide layout) take the attribute; their
// characters stay.
void paintRow(int row, uint8_t attr);
// On a grid wider than 80 columns, blanks columns 79 to the end in attr: an 80-column text on
// the bottom row leaves nothing of the wide status line beside it.
void clearWideTail(int row, uint8_t attr);
void setBlockCursor();
void setUnderlineCursor();
void hideCursor();
// Underline in insert mode, block in overwrite mode.
void setModeCursor();
// One line over rows top..bottom, the whole width, the freed row blank in ColorSet.fileRow.
void scrollRowsDown(int top, int bottom);
void scrollRowsUp(int top, int bottom);
