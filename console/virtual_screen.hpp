// The console as a grid of cells: every write of the program lands here, and a backend
// pushes the grid to the terminal. The Vio* calls keep the names and argument order of the
// console services the program was designed on.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>
#include "terminal/console_backend.hpp"
#include "terminal/screen_grid.hpp"

extern ScreenGrid screenGrid;

// The backend the grid is pushed to and keys come from; nullptr: none (the grid only).
// setConsoleBackend (console/frame_pacing.hpp) attaches one.
ConsoleBackend* consoleBackend();
void attachConsoleBackend(ConsoleBackend* backend);

// Gives the grid a new size; rows 0..n-2 keep their content, the last row moves to the new last
// row (it holds the status line or an open question), new cells are blank in attribute 7.
void resizeScreenGrid(int rows, int cols);
// Whether the grid takes the terminal's width beyond 80 columns (the wide layout) or keeps 80
// columns; off at start. Turning it on or off sizes the grid to the terminal at once.
void setGridFollowsWidth(bool on);
// The grid's columns for a terminal of that many: 80, or the terminal's when the grid follows it.
int gridColumnsFor(int terminalColumns);

struct CursorType {
    int16_t startLine = 0, endLine = 0, width = 0, attribute = 0;   // attribute -1 hides
};

void VioGetCurPos(int& row, int& col);
void VioSetCurPos(int row, int col);
// Hidden when attribute is -1; a start line of 0 is the block, anything else the underline.
void VioSetCurType(const CursorType& type);
// Writes characters with one attribute from (row, col); past the last column it goes on at the
// start of the next row; a wide character takes two cells. The cursor does not move.
void VioWrtCharStrAtt(const Text& text, int row, int col, uint8_t attr);
void VioWrtNAttr(uint8_t attr, int count, int row, int col);
// Moves the rectangle's contents by lines and fills the freed lines with fill; a right column
// past the grid means its edge.
void VioScrollUp(int top, int left, int bottom, int right, int lines, const Cell& fill);
void VioScrollDn(int top, int left, int bottom, int right, int lines, const Cell& fill);
// The terminal's size (what the backend reports; the grid's when no backend is set).
void VioGetMode(VioMode& mode);
// Asks the terminal for the size and makes the grid that size (80 columns at least).
void VioSetMode(const VioMode& mode);
void VioSetAnsi(bool on);

// How a terminal of fewer than 8 colours is to draw each attribute (the console's backend is
// told, now and when it changes); the grid keeps what the program wrote. Identity until set.
void setColourlessAttributes(const AttributeMap& map);
const AttributeMap& colourlessAttributes();
// Whether the screen is drawn as on a terminal of fewer than 8 colours whatever the terminal
// has (the backend is told, now and when it changes). Off until set.
void setDrawnWithoutColours(bool on);
bool drawnWithoutColours();

// Teletype output: characters at the cursor, which advances; "\n" goes to the start of the next
// row, output past the last column wraps, past the last row scrolls the grid; with ANSI on,
// ESC [2J clears and homes. Writes characters only: cells keep their attributes.
void ttyWrite(const Text& text);
void ttyWrite(std::string_view ascii);
// ttyFlush (console/frame_pacing.hpp) pushes it to the terminal.
