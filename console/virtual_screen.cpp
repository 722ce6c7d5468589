/*
 * Keeps the console screen in memory as the global screenGrid and changes it on request. Two ways
 * of writing meet in putChar: VioWrtCharStrAtt puts text at a given place with an attribute, while
 * ttyWrite puts it at the cursor and wraps and scrolls through lineFeed. Changes to the cells or
 * the cursor end in touch, whose count shows that the grid has changed. The attached backend, if
 * there is one, gives the terminal's size and is told of the colour settings; without one the
 * calls work on the grid alone.
 */
#include "console/virtual_screen.hpp"

#include <algorithm>
#include <cassert>
#include "text/char_width.hpp"

ScreenGrid screenGrid;

namespace {

void touch() { ++screenGrid.generation; }

bool validRow(int row) { return row >= 0 && row < screenGrid.rows; }

// Keeps wide characters whole: writing over either half of one blanks the other half.
void clearWideAt(int row, int col)
{
    Cell& cell = screenGrid.at(row, col);
    // An empty glyph marks the right half of a wide character, whose glyph sits in the cell to its
    // left. The cell at col itself is left alone, since the caller is about to overwrite it.
    if (cell.glyph.empty() && col > 0) {
        Cell& left = screenGrid.at(row, col - 1);
        left.glyph = U" ";
    } else if (!cell.glyph.empty() && col + 1 < screenGrid.cols &&
               screenGrid.at(row, col + 1).glyph.empty()) {
        screenGrid.at(row, col + 1).glyph = U" ";
    }
}

// Puts one character at (row, col) and returns the columns it took (0 for a combining mark).
int putChar(int row, int col, char32_t c, const uint8_t* attr)
{
    assert(validRow(row) && col >= 0 && col < screenGrid.cols);
    const int width = charColumns(c);
    if (width == 0) {
        // A mark joins the character before it. After a wide one in columns 3 and 4, col is 5 and
        // column 4 is empty, so the mark goes to column 3. With nothing to its left, or eight code
        // points already in that cell, it is dropped.
        int base = col - 1;
        if (base >= 0 && screenGrid.at(row, base).glyph.empty()) --base;
        if (base >= 0 && screenGrid.at(row, base).glyph.size() < 8) screenGrid.at(row, base).glyph.push_back(c);
        return 0;
    }
    clearWideAt(row, col);
    if (width == 2) {
        if (col + 1 >= screenGrid.cols) {   // no room for both halves: a blank takes its place
            screenGrid.at(row, col).glyph = U" ";
            if (attr) screenGrid.at(row, col).attr = *attr;
            return 1;
        }
        // The right half may land on another wide character: if one stands in columns 5 and 6 and
        // this one goes to 4, column 6 has to be blanked too.
        clearWideAt(row, col + 1);
        screenGrid.at(row, col).glyph = Text(1, c);
        screenGrid.at(row, col + 1).glyph.clear();
        if (attr) screenGrid.at(row, col).attr = screenGrid.at(row, col + 1).attr = *attr;
        return 2;
    }
    screenGrid.at(row, col).glyph = Text(1, c);
    if (attr) screenGrid.at(row, col).attr = *attr;
    return 1;
}

// Columns left..right of row from onto row to; moving leaves from's cells to be filled.
void moveRowSpan(int from, int to, int left, int right)
{
    assert(validRow(from) && validRow(to) && left >= 0 && left <= right && right < screenGrid.cols);
    Cell* source = &screenGrid.at(from, left);
    std::move(source, source + (right - left + 1), &screenGrid.at(to, left));
}

void fillRowSpan(int row, int left, int right, const Cell& fill)
{
    Cell* start = &screenGrid.at(row, left);
    std::fill(start, start + (right - left + 1), fill);
}

// Rows top..bottom move up by n (down for n < 0): whole rows when the band is full width.
void moveRows(int top, int left, int bottom, int right, int n)
{
    if (left == 0 && right == screenGrid.cols - 1) {
        // Rotating moves whole rows without copying their cells. With rows 0 to 4 and n = 1, rows
        // 1 to 4 become 0 to 3, and the old row 0 lands in row 4, where scrollBand overwrites it.
        const auto first = screenGrid.cellRows.begin() + top, last = screenGrid.cellRows.begin() + bottom + 1;
        std::rotate(first, n > 0 ? first + n : last + n, last);
        return;
    }
    // Source and target rows can overlap, so the order matters: moving up starts at the top and
    // moving down at the bottom, and each row is read before it is written over.
    if (n > 0)
        for (int r = top; r + n <= bottom; ++r) moveRowSpan(r + n, r, left, right);
    else
        for (int r = bottom; r + n >= top; --r) moveRowSpan(r + n, r, left, right);
}

void scrollBand(int top, int left, int bottom, int right, int lines, const Cell& fill)
{
    left = std::max(left, 0);
    right = std::min(right, screenGrid.cols - 1);
    top = std::max(top, 0);
    bottom = std::min(bottom, screenGrid.rows - 1);
    if (top > bottom || left > right || lines == 0) return;
    // A scroll beyond the band's height just empties it: for rows 5 to 9, lines = 20 gives n = 5
    // and the five rows are filled. With lines = 2 rows 8 and 9 are freed, with lines = -2 rows 5
    // and 6.
    const int n = std::min(std::abs(lines), bottom - top + 1);
    moveRows(top, left, bottom, right, lines > 0 ? n : -n);
    const int firstFreed = lines > 0 ? bottom - n + 1 : top;
    for (int r = firstFreed; r < firstFreed + n; ++r) fillRowSpan(r, left, right, fill);
    if (left == 0 && right == screenGrid.cols - 1)
        screenGrid.pendingScrolls.push_back({top, bottom, lines > 0 ? n : -n});
    touch();
}

void clearGrid()
{
    for (std::vector<Cell>& row : screenGrid.cellRows) std::fill(row.begin(), row.end(), Cell{});
    screenGrid.cursorRow = screenGrid.cursorCol = 0;
    screenGrid.pendingScrolls.clear();
    touch();
}

void lineFeed()
{
    screenGrid.cursorCol = 0;
    // Above the bottom row just the cursor moves, and the touch that closes ttyWrite counts it. On
    // the bottom row the cursor stays, the grid moves up by one and the new row gets the default
    // attribute.
    if (screenGrid.cursorRow + 1 < screenGrid.rows) {
        ++screenGrid.cursorRow;
        return;
    }
    scrollBand(0, 0, screenGrid.rows - 1, screenGrid.cols - 1, 1, Cell{});
}

}  // namespace

void resizeScreenGrid(int rows, int cols)
{
    rows = std::max(rows, 1);
    cols = std::max(cols, 80);
    if (rows == screenGrid.rows && cols == screenGrid.cols) return;
    std::vector<std::vector<Cell>> cells(rows, std::vector<Cell>(cols));
    // From 25 to 30 rows, keep is 24: rows 0 to 23 stay, row 24 moves to 29 and rows 24 to 28 are
    // blank. From 30 to 25, row 29 moves to 24 and the old rows 24 to 28 are lost.
    const int keep = std::min(rows, screenGrid.rows) - 1;
    auto copyRow = [&](int from, int to) {
        for (int c = 0; c < std::min(cols, screenGrid.cols); ++c) cells[to][c] = screenGrid.at(from, c);
    };
    for (int r = 0; r < keep; ++r) copyRow(r, r);
    copyRow(screenGrid.rows - 1, rows - 1);
    // A cursor on the last row follows that row. This test and copyRow need the old sizes, so rows
    // and cols are set afterwards.
    if (screenGrid.cursorRow == screenGrid.rows - 1) screenGrid.cursorRow = rows - 1;
    screenGrid.rows = rows;
    screenGrid.cols = cols;
    screenGrid.cellRows = std::move(cells);
    screenGrid.cursorRow = std::clamp(screenGrid.cursorRow, 0, rows - 1);
    screenGrid.cursorCol = std::clamp(screenGrid.cursorCol, 0, cols - 1);
    screenGrid.pendingScrolls.clear();
    assert(screenGrid.cellRows.size() == size_t(rows) && screenGrid.cellRows[0].size() == size_t(cols));
    touch();
}

namespace {
bool gridFollowsWidth = false;
ConsoleBackend* attachedBackend = nullptr;
}

ConsoleBackend* consoleBackend() { return attachedBackend; }

void attachConsoleBackend(ConsoleBackend* backend) { attachedBackend = backend; }

void setGridFollowsWidth(bool on)
{
    gridFollowsWidth = on;
    if (ConsoleBackend* backend = consoleBackend())
        resizeScreenGrid(screenGrid.rows, gridColumnsFor(backend->terminalSize().cols));
}

int gridColumnsFor(int terminalColumns) { return gridFollowsWidth ? std::max(terminalColumns, 80) : 80; }

void VioGetCurPos(int& row, int& col)
{
    row = screenGrid.cursorRow;
    col = screenGrid.cursorCol;
}

void VioSetCurPos(int row, int col)
{
    screenGrid.cursorRow = std::clamp(row, 0, screenGrid.rows - 1);
    screenGrid.cursorCol = std::clamp(col, 0, screenGrid.cols - 1);
    touch();
}

void VioSetCurType(const CursorType& type)
{
    // Attribute -1 is tested first, so it hides the cursor even with a start line of 0.
    screenGrid.cursorShape = type.attribute == -1 ? CursorShape::Hidden
                             : type.startLine == 0 ? CursorShape::Block
                                                   : CursorShape::Underline;
    touch();
}

void VioWrtCharStrAtt(const Text& text, int row, int col, uint8_t attr)
{
    // Writes wrap at the right edge and stop below the last row; a negative start has no cell.
    assert(row >= 0 && col >= 0);
    for (char32_t c : text) {
        if (col >= screenGrid.cols) {
            col = 0;
            ++row;
        }
        if (!validRow(row)) break;
        // The columns taken are added, so a combining mark does not advance. A wide character that
        // meets the last column becomes a blank here, while ttyWrite carries it to the next row.
        col += putChar(row, col, c, &attr);
    }
    touch();
}

void VioWrtNAttr(uint8_t attr, int count, int row, int col)
{
    assert(row >= 0 && col >= 0);
    for (int i = 0; i < count; ++i, ++col) {
        if (col >= screenGrid.cols) {
            col = 0;
            ++row;
        }
        if (!validRow(row)) break;
        screenGrid.at(row, col).attr = attr;
    }
    touch();
}

void VioScrollUp(int top, int left, int bottom, int right, int lines, const Cell& fill)
{
    scrollBand(top, left, bottom, right, lines, fill);
}

void VioScrollDn(int top, int left, int bottom, int right, int lines, const Cell& fill)
{
    scrollBand(top, left, bottom, right, -lines, fill);
}

void VioGetMode(VioMode& mode)
{
    if (ConsoleBackend* backend = consoleBackend()) {
        mode = backend->terminalSize();
        return;
    }
    mode = {screenGrid.cols, screenGrid.rows};
}

void VioSetMode(const VioMode& mode)
{
    ConsoleBackend* backend = consoleBackend();
    if (!backend) {
        resizeScreenGrid(mode.rows, 80);
        return;
    }
    // The terminal's size is the mode: a request it does not grant (or grants later, with a
    // resize event) leaves the grid at the size the terminal has.
    backend->requestTerminalSize(mode.rows, mode.cols);
    const VioMode size = backend->terminalSize();
    // The minimum of 25 rows is applied here, as resizeScreenGrid itself accepts a single row. A
    // terminal of 100 columns and 20 rows gives 25 rows, with 100 columns if the grid follows the
    // width and 80 if not.
    resizeScreenGrid(std::max(size.rows, 25), gridColumnsFor(size.cols));
}

void VioSetAnsi(bool on) { screenGrid.ansi = on; }

namespace {
AttributeMap colourlessMap = identityAttributes();
}

// The map is kept even without a backend, so colourlessAttributes can answer either way. The cells
// do not change, so touch is not called.
void setColourlessAttributes(const AttributeMap& map)
{
    colourlessMap = map;
    if (ConsoleBackend* backend = consoleBackend()) backend->setColourlessAttributes(map);
}

const AttributeMap& colourlessAttributes() { return colourlessMap; }

namespace {
bool withoutColours = false;
}

void setDrawnWithoutColours(bool on)
{
    withoutColours = on;
    if (ConsoleBackend* backend = consoleBackend()) backend->drawWithoutColours(on);
}

bool drawnWithoutColours() { return withoutColours; }

void ttyWrite(const Text& text)
{
    static const Text clearSequence = U"\x1b[2J";
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        // The sequence has to be whole within one call; split over two it is not recognised.
        if (c == U'\x1b' && screenGrid.ansi && text.compare(i, clearSequence.size(), clearSequence) == 0) {
            clearGrid();
            i += clearSequence.size() - 1;
            continue;
        }
        if (c == U'\n') {
            lineFeed();
            continue;
        }
        if (c == U'\r') {
            screenGrid.cursorCol = 0;
            continue;
        }
        // Wrapping waits until a character needs a cell. From column 0 of an 80-column grid, 80
        // characters and "\n" in one call move down one row; in two calls they move down two,
        // since the first call ends with its own line feed.
        if (screenGrid.cursorCol >= screenGrid.cols) lineFeed();
        const int width = charColumns(c);
        if (width == 2 && screenGrid.cursorCol + 1 >= screenGrid.cols) lineFeed();
        screenGrid.cursorCol += putChar(screenGrid.cursorRow, screenGrid.cursorCol, c, nullptr);
        // The cursor may rest just past the last column; the next character wraps.
        if (screenGrid.cursorCol > screenGrid.cols) screenGrid.cursorCol = screenGrid.cols;
    }
    if (screenGrid.cursorCol >= screenGrid.cols) {
        // A full row leaves the cursor at the start of the next one, as the console does.
        lineFeed();
    }
    touch();
}

void ttyWrite(std::string_view ascii) { ttyWrite(toText(ascii)); }

