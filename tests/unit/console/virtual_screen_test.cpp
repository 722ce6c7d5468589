// The virtual screen: teletype output, cell writes, band scrolls and resizing.
#include <gtest/gtest.h>
#include "console/virtual_screen.hpp"
#include "support/console_fixture.hpp"

namespace {

// Checks the character grid by driving it through teletype writes, cell writes, scrolls, resizes
// and mode changes, then reading back text, colours, cursor and scroll records. All calls act on
// one shared screenGrid, so a test sets the cursor or rewrites the rows it depends on. Scroll
// records pile up in pendingScrolls, and a test that counts them empties the list first. One test
// compares whole grids with a slow cell-by-cell model of a band scroll.
class VirtualScreen : public ConsoleFixture {
protected:
    // Trailing blanks are cut, so "" means an entirely blank row; a check that needs the exact
    // columns takes rowText instead.
    std::string row(int r) const
    {
        std::string s = rowText(r);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    std::pair<int, int> cursor() const { return {screenGrid.cursorRow, screenGrid.cursorCol}; }
};

TEST_F(VirtualScreen, TeletypeWrapsAtTheWidthAndScrollsAtTheBottom)
{
    ttyWrite(std::string(80, 'a') + "b");
    EXPECT_EQ(row(0), std::string(80, 'a'));
    EXPECT_EQ(row(1), "b");
    EXPECT_EQ(cursor(), std::make_pair(1, 1));

    VioSetCurPos(0, 0);
    screenGrid.pendingScrolls.clear();
    for (int i = 0; i < 26; ++i) ttyWrite("line " + std::to_string(i) + "\n");
    EXPECT_EQ(row(0), "line 2");
    EXPECT_EQ(row(23), "line 25");
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(cursor(), std::make_pair(24, 0));
    ASSERT_EQ(screenGrid.pendingScrolls.size(), 2u);
    EXPECT_EQ(screenGrid.pendingScrolls[0].top, 0);
    EXPECT_EQ(screenGrid.pendingScrolls[0].bottom, 24);
    EXPECT_EQ(screenGrid.pendingScrolls[0].lines, 1);
}

TEST_F(VirtualScreen, ClearSequenceOnlyWithAnsiOn)
{
    ttyWrite("x\x1b[2J");
    EXPECT_EQ(row(0), "x\x1b[2J");
    VioSetAnsi(true);
    // With ANSI on, the sequence wipes the row left by the first write and homes the cursor, so z
    // lands in column 0.
    ttyWrite("y\x1b[2Jz");
    EXPECT_EQ(row(0), "z");
    EXPECT_EQ(cursor(), std::make_pair(0, 1));
}

TEST_F(VirtualScreen, CellWritesGoOnAtTheNextRowAndKeepTheCursor)
{
    VioSetCurPos(10, 5);
    // Three cells fit in columns 77 to 79; the other three take columns 0 to 2 of row 4, and
    // column 3 keeps its old colour.
    VioWrtCharStrAtt(U"abcdef", 3, 77, 0x1E);
    EXPECT_EQ(rowText(3).substr(77), "abc");
    EXPECT_EQ(row(4), "def");
    EXPECT_EQ(attrAt(4, 2), 0x1E);
    EXPECT_EQ(attrAt(4, 3), 7);
    EXPECT_EQ(cursor(), std::make_pair(10, 5));
}

TEST_F(VirtualScreen, WideCharacterThatWouldStraddleTheEdge)
{
    VioWrtCharStrAtt(U"\u65E5x", 5, 79, 0x20);   // no room for both halves: a blank
    EXPECT_EQ(screenGrid.at(5, 79).glyph, U" ");
    EXPECT_EQ(screenGrid.at(5, 79).attr, 0x20);
    EXPECT_EQ(row(6), "x");

    VioSetCurPos(8, 79);
    ttyWrite(U"\u65E5");                          // teletype moves it whole to the next row
    EXPECT_EQ(row(8), "");
    EXPECT_EQ(screenGrid.at(9, 0).glyph, U"\u65E5");
    // The right half of a wide character holds an empty glyph, which tells it from a blank cell
    // holding a space.
    EXPECT_EQ(screenGrid.at(9, 1).glyph, U"");
}

TEST_F(VirtualScreen, BandScrollLeavesTheOtherRowsAndRecordsTheScroll)
{
    for (int r = 0; r < 25; ++r) VioWrtCharStrAtt(toText("row " + std::to_string(r)), r, 0, 7);
    screenGrid.pendingScrolls.clear();
    // The bottom row is part of the band, and a right edge of 80 is cut to column 79, which the
    // fill must still reach.
    VioScrollUp(1, 0, 23, 80, 1, Cell{U" ", 0x1F});
    EXPECT_EQ(row(0), "row 0");
    EXPECT_EQ(row(1), "row 2");
    EXPECT_EQ(row(22), "row 23");
    EXPECT_EQ(row(23), "");
    EXPECT_EQ(attrAt(23, 79), 0x1F);
    EXPECT_EQ(row(24), "row 24");
    ASSERT_EQ(screenGrid.pendingScrolls.size(), 1u);
    EXPECT_EQ(screenGrid.pendingScrolls[0].top, 1);
    EXPECT_EQ(screenGrid.pendingScrolls[0].bottom, 23);
    EXPECT_EQ(screenGrid.pendingScrolls[0].lines, 1);

    // Scrolling back down does not restore the lost row 1: the fill comes in there. Downward
    // scrolls are recorded with negative lines.
    VioScrollDn(1, 0, 23, 80, 1, Cell{U" ", 0x1F});
    EXPECT_EQ(row(2), "row 2");
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(screenGrid.pendingScrolls.back().lines, -1);
}

// Each cell where a band scroll must leave it, worked out one cell at a time.
std::vector<std::vector<Cell>> scrolledCells(const ScreenGrid& grid, int top, int left, int bottom, int right,
                                             int lines, const Cell& fill)
{
    // A copy, so cells outside the band stay as they are and sources are read from the unscrolled
    // grid.
    std::vector<std::vector<Cell>> want = grid.cellRows;
    right = std::min(right, grid.cols - 1);
    bottom = std::min(bottom, grid.rows - 1);
    const int n = std::abs(lines);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            // Up by 3, row 1 takes row 4; down by 3, row 4 takes row 1. A source outside the band
            // gives the fill, so a shift of the band's height or more blanks it.
            const int from = lines > 0 ? r + n : r - n;
            want[r][c] = from >= top && from <= bottom ? grid.at(from, c) : fill;
        }
    return want;
}

TEST_F(VirtualScreen, BandScrollsMoveExactlyTheirBand)
{
    struct Case {
        int cols, top, left, bottom, right, lines;
    };
    // Covers full and partial widths, a single cell, shifts larger than the band, edges beyond the
    // grid, and 80-column bands on a 100-column grid.
    const std::vector<Case> cases{
        {80, 0, 0, 24, 79, 1},   {80, 0, 0, 24, 79, -1},  {80, 1, 0, 23, 80, 3},   {80, 1, 0, 23, 80, -3},
        {80, 2, 5, 9, 40, 2},    {80, 2, 5, 9, 40, -2},   {80, 4, 0, 8, 79, 5},    {80, 4, 0, 8, 79, -9},
        {80, 3, 79, 3, 79, 1},   {80, 0, 0, 30, 200, 24}, {100, 1, 0, 23, 79, 1},  {100, 1, 0, 23, 79, -2},
        {100, 0, 0, 24, 99, 7},
    };
    const Cell fill{U" ", 0x1F};
    for (const Case& c : cases) {
        resizeScreenGrid(25, c.cols);
        for (int r = 0; r < 25; ++r) {
            // Text and colour both differ from row to row, so a row moved to the wrong place
            // shows.
            VioWrtCharStrAtt(toText("row " + std::to_string(r) + std::string(c.cols - 8, 'a' + r % 26)), r, 0,
                             static_cast<uint8_t>(r));
            VioWrtCharStrAtt(U"\u65E5", r, 30 + r, 7);   // a wide character at a column of its own
        }
        // Worked out before the scroll, which changes the grid in place.
        const std::vector<std::vector<Cell>> want = scrolledCells(screenGrid, c.top, c.left, c.bottom, c.right, c.lines, fill);
        if (c.lines > 0) VioScrollUp(c.top, c.left, c.bottom, c.right, c.lines, fill);
        else VioScrollDn(c.top, c.left, c.bottom, c.right, -c.lines, fill);
        EXPECT_TRUE(screenGrid.cellRows == want) << "cols " << c.cols << " band " << c.top << "," << c.left << " to "
                                              << c.bottom << "," << c.right << " lines " << c.lines;
    }
}

TEST_F(VirtualScreen, ResizeKeepsTheLastRowAtTheNewBottom)
{
    VioWrtCharStrAtt(U"three", 3, 0, 7);
    VioWrtCharStrAtt(U"status", 24, 0, 0x30);
    // Growing moves the bottom row from 24 to 29 with its colour, while row 3 stays; shrinking
    // brings it back to 24.
    resizeScreenGrid(30, 80);
    EXPECT_EQ(row(3), "three");
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(row(29), "status");
    EXPECT_EQ(attrAt(29, 0), 0x30);
    resizeScreenGrid(25, 80);
    EXPECT_EQ(row(3), "three");
    EXPECT_EQ(row(24), "status");
}

TEST_F(VirtualScreen, SetModeFollowsTheTerminal)
{
    console.size = {80, 40};
    VioSetMode(VioMode{80, 25});   // a larger terminal stays larger
    EXPECT_EQ(screenGrid.rows, 40);
    console.size = {80, 25};
    VioSetMode(VioMode{80, 50});   // the scripted terminal grants the request
    EXPECT_EQ(screenGrid.rows, 50);
}

}  // namespace
