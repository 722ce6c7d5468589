// Cursor placement and shapes, row painting and the one-line band scrolls.
#include "screen_test_support.hpp"

namespace {

// The order is column, then row: setCursor(23, 5) lands on row 5.
TEST_F(ScreenTest, SetCursorTakesTheColumnFirst)
{
    setCursor(23, 5);
    EXPECT_EQ(cursorRow(), 5);
    EXPECT_EQ(cursorColumn(), 23);
    setCursor(0, 24);
    // Writing moves the cursor off column 0, so the check below shows that moveToColumn() brings
    // it back and keeps row 24.
    ttyWrite("abc");
    moveToColumn(0);
    EXPECT_EQ(cursorRow(), 24);
    EXPECT_EQ(cursorColumn(), 0);
}

TEST_F(ScreenTest, CursorShapeTellsTheMode)
{
    hideCursor();
    EXPECT_EQ(screenGrid.cursorShape, CursorShape::Hidden);
    setModeCursor();
    EXPECT_EQ(screenGrid.cursorShape, CursorShape::Underline);
    programSettings.insertMode = 0;
    setModeCursor();
    EXPECT_EQ(screenGrid.cursorShape, CursorShape::Block);
}

TEST_F(ScreenTest, ScrollUpMovesTheBandAndLeavesItsLastRowBlankInFileRowColour)
{
    for (int r = 0; r < 25; ++r) VioWrtCharStrAtt(U"row" + numberText(r), r, 0, 7);
    // Both bounds belong to the band: row 1's text drops out, row 23's moves to row 22, and rows 0
    // and 24 stay.
    scrollRowsUp(1, 23);
    EXPECT_EQ(gridCells(0, 0, 4), U"row0");
    EXPECT_EQ(gridCells(1, 0, 4), U"row2");
    EXPECT_EQ(gridCells(22, 0, 5), U"row23");
    EXPECT_EQ(gridCells(23, 0, 80), Text(80, U' '));
    EXPECT_EQ(attrAt(23, 0), programSettings.colors.fileRow);
    EXPECT_EQ(attrAt(23, 79), programSettings.colors.fileRow);
    EXPECT_EQ(gridCells(24, 0, 5), U"row24");
    // The scroll is also recorded in the grid, as one entry of one line.
    ASSERT_EQ(screenGrid.pendingScrolls.size(), 1u);
    EXPECT_EQ(screenGrid.pendingScrolls[0].lines, 1);
    // Scrolling back does not restore what was lost: "row2" returns from row 1 to row 2, but row 1
    // comes back blank.
    scrollRowsDown(1, 23);
    EXPECT_EQ(gridCells(1, 0, 80), Text(80, U' '));
    EXPECT_EQ(gridCells(2, 0, 4), U"row2");
}

TEST_F(ScreenTest, PaintRowChangesOnlyAttributes)
{
    VioWrtCharStrAtt(U"keep", 3, 0, 7);
    paintRow(3, 95);
    EXPECT_EQ(gridCells(3, 0, 4), U"keep");
    // Attribute 95 is mapped to the letter E, so 80 of them mean the whole row was painted, past
    // the four written characters too.
    EXPECT_EQ(rowAttrs(3, {{95, 'E'}}), std::string(80, 'E'));
    EXPECT_EQ(attrAt(4, 0), 7);
}

}  // namespace
