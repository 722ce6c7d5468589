// The list screen: row formats, bars, and moving the selection with one-line scrolls.
#include <memory>
#include "screen/list_view.hpp"
#include "screen_test_support.hpp"
#include "text/char_width.hpp"

namespace {

// owned has to stay declared before table: members are initialised in order of declaration, and
// the reference is bound to the object that owned holds.
class ListViewTest : public ScreenTest {
protected:
    std::unique_ptr<EntryTable> owned = std::make_unique<EntryTable>();
    EntryTable& table = *owned;

    // F file row, D directory row, E edit row, T top bar, B bottom row.
    std::string attrs(int row) const
    {
        const ColorSet& c = programSettings.colors;
        return rowAttrs(row, {{c.fileRow, 'F'}, {c.dirRow, 'D'}, {c.editRow, 'E'}, {c.topRow, 'T'}, {c.bottomRow, 'B'}});
    }
    // Each row tests a limit: a 17-character name that is cut, a 12-character name that just fits,
    // a description one character over its 55 cells, and a size one above the largest shown in
    // bytes. The entries have indexes 0 to 4 and appear on rows 1 to 5.
    void fixtureDirectory()
    {
        table.entries.clear();
        dirEntry(table, U"..");
        dirEntry(table, U"docs", U"papers");
        fileEntry(table, U"abcdefghijklm.txt", 1234, U"thirteen and more");
        fileEntry(table, U"abcdefghijkl", 5, Text(56, U'd'));
        fileEntry(table, U"ro.txt", 100'000'000);
        // Read-only, hidden and archive, which the status line shows as "RH-A".
        table.entries[4].attributes = 0x01 | 0x02 | 0x20;
    }
};

// A row is 12 columns of name, a blank, 8 of size and two blanks, with the description from column
// 23. A cut name gives its twelfth column to the triangle, while a cut description keeps all 55
// cells and has the triangle in column 78. The selected row takes the edit colour even when it is
// a directory, as row 1 shows.
TEST_F(ListViewTest, FiveEntriesAndBlankRowsBelow)
{
    fixtureDirectory();
    drawList(table);
    EXPECT_EQ(utf8(gridCells(1, 0, 80)), "..           <DIR>     " + std::string(57, ' '));
    EXPECT_EQ(utf8(gridCells(2, 0, 30)), "docs         <DIR>     papers ");
    EXPECT_EQ(utf8(gridCells(3, 0, 40)), "abcdefghijk►     1234  thirteen and more");
    EXPECT_EQ(utf8(gridCells(4, 0, 23)), "abcdefghijkl        5  ");
    EXPECT_EQ(gridCells(4, 23, 57), Text(55, U'd') + U"► ");
    EXPECT_EQ(utf8(gridCells(5, 0, 23)), "ro.txt         97656K  ");
    for (int row = 6; row <= 23; ++row) {
        EXPECT_EQ(gridCells(row, 0, 80), Text(80, U' ')) << row;
        EXPECT_EQ(attrs(row), std::string(80, 'F')) << row;
    }
    EXPECT_EQ(attrs(0), std::string(80, 'T'));
    EXPECT_EQ(attrs(1), std::string(80, 'E'));
    EXPECT_EQ(attrs(2), std::string(80, 'D'));
    EXPECT_EQ(attrs(3), std::string(80, 'F'));
    EXPECT_EQ(attrs(24), std::string(80, 'B'));
    EXPECT_EQ(cursorRow(), 1);
    EXPECT_EQ(cursorColumn(), 23);
    EXPECT_EQ(screenGrid.cursorShape, CursorShape::Underline);
}

// The name field has 60 columns and the last stays blank, so 59 characters fit whole and 60 are
// cut to 58 and a triangle. The date comes from the packed FAT fields: year 23 counted from 1980
// is 2003, shown as 03.
TEST_F(ListViewTest, StatusLineShowsNameAttributesDateAndTime)
{
    fixtureDirectory();
    table.currentIndex = 4;
    drawStatusLine(table);
    EXPECT_EQ(utf8(gridCells(24, 0, 80)), "ro.txt" + std::string(54, ' ') + "RH-A 24.12.03 17:05 ");
    setEntryName(table, table.entries[4], Text(60, U'n'));
    drawStatusLine(table);
    EXPECT_EQ(gridCells(24, 0, 60), Text(58, U'n') + U"► ");
    setEntryName(table, table.entries[4], Text(59, U'n'));
    drawStatusLine(table);
    EXPECT_EQ(gridCells(24, 0, 60), Text(59, U'n') + U" ");
}

TEST_F(ListViewTest, TopBarFormatsAndFlagCells)
{
    fixtureDirectory();
    table.currentIndex = 2;
    // With -1 the column counter is left out and dashes fill its five cells, so nothing to the
    // right of it moves.
    EXPECT_EQ(utf8(formatTopBar(table, -1)),
              "────TALVO/2─V1.35───┤F1=Help│ESC=Exit├───────I1─────┤L 40│Entry   3 of   5├─────");
    EXPECT_EQ(utf8(formatTopBar(table, 7)),
              "────TALVO/2─V1.35───┤F1=Help│ESC=Exit├───────I1┤C  7│L 40│Entry   3 of   5├─────");
    programSettings.autoSave = 1;
    programSettings.insertMode = 0;
    programSettings.editorMode = 1;
    table.modified = 1;
    const Text bar = formatTopBar(table, -1);
    // Columns 43 to 46 are the flags for auto save, keep last directory, insert or overwrite, and
    // editor mode. A dash stands for either of the first two when it is off.
    EXPECT_EQ(bar.substr(43, 4), U"A─OE");
    EXPECT_EQ(bar.substr(47, 5), U"┤C  1");   // Editor mode always shows the counter
    EXPECT_EQ(bar[77], U'☼');
    programSettings.autoSave = 0;
    programSettings.keepLastDir = 1;
    programSettings.insertMode = 1;
    programSettings.editorMode = 0;
    EXPECT_EQ(formatTopBar(table, -1).substr(43, 4), U"─KI1");
}

// Columns 58-73 hold the counter at any count; the rest of the bar stays where it was.
TEST_F(ListViewTest, EntryCounterKeepsItsSixteenColumns)
{
    struct Case { long long current, count; const char* shown; };
    // Up to 999 entries the numbers are padded to three places. Above that the short form is
    // right-aligned, and parts are dropped once it outgrows 16 columns: "Entry 123/1234567" would
    // take 17, so the word goes, and "12345678/12345678" would also take 17, so a single number is
    // left.
    const std::vector<Case> cases = {
        {1, 5, "Entry   1 of   5"},
        {999, 999, "Entry 999 of 999"},
        {1, 1000, "    Entry 1/1000"},
        {1000, 1000, " Entry 1000/1000"},
        {1, 1'234'567, " Entry 1/1234567"},
        {123, 1'234'567, "     123/1234567"},
        {1'234'567, 1'234'567, " 1234567/1234567"},
        {1, 9'999'999, " Entry 1/9999999"},
        {12'345, 9'999'999, "   12345/9999999"},
        {9'999'999, 9'999'999, " 9999999/9999999"},
        {12'345'678, 12'345'678, "        12345678"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8(formatEntryCounter(c.current, c.count)), c.shown) << c.count;

    fillTable(table, 5);
    const Text small = formatTopBar(table, -1);
    fillTable(table, 1000);
    table.currentIndex = 999;
    const Text large = formatTopBar(table, -1);
    EXPECT_EQ(large.size(), 80u);
    EXPECT_EQ(large.substr(0, 58), small.substr(0, 58));
    EXPECT_EQ(utf8(large.substr(58, 16)), " Entry 1000/1000");
    EXPECT_EQ(large.substr(74), small.substr(74));
}

// The result has eight columns. Bytes are shown while they fit, then the size is divided by 1024
// and rounded down: 102,399,999 gives 99999K, but 102,400,000 would be 100000K and moves on to M.
// The largest 64-bit size is 16777215T, one column too wide, and stays at 9999999T.
TEST_F(ListViewTest, FormatSize)
{
    const std::vector<std::pair<uint64_t, const char*>> cases = {
        {0, "       0"},
        {99'999'999, "99999999"},
        {100'000'000, "  97656K"},
        {102'399'999, "  99999K"},
        {102'400'000, "     97M"},
        {5'000'000'000ULL, "   4768M"},
        {100'000'000'000ULL, "  95367M"},
        {1ULL << 50, "   1024T"},
        {~0ULL, "9999999T"},
    };
    for (const auto& [size, expected] : cases) EXPECT_EQ(utf8(formatSize(size)), expected) << size;
}

// The name takes 22 columns in 13 characters, so cutting by characters would push the row past 80.
// The row is measured with textColumns because its length in characters is smaller than its width.
TEST_F(ListViewTest, WideNamesKeepTheRowAtEightyColumns)
{
    EntryTable table;
    const DirEntry& entry = fileEntry(table, U"日本語のファイル名.txt", 1, U"説明");
    const Text row = formatEntryRow(table, entry);
    EXPECT_EQ(textColumns(row), 80);
}

// The 60 entries are more than the 23 list rows, so moves can scroll. The scrolls recorded by the
// first drawing are dropped, and what a test finds there comes from its own moves.
class MoveSelectionTest : public ListViewTest {
protected:
    void SetUp() override
    {
        ListViewTest::SetUp();
        fillTable(table, 60);
        drawList(table);
        screenGrid.pendingScrolls.clear();
    }
    // The text of rows 0 to 24 comes first and their attributes follow at 25 to 49. changedRows
    // relies on this layout and on a 25-row screen.
    std::vector<std::string> snapshot() const
    {
        std::vector<std::string> rows = screenText();
        for (int r = 0; r < 25; ++r) rows.push_back(attrs(r));
        return rows;
    }
    // Rows (0-24) whose characters or attributes changed between two snapshots.
    static std::vector<int> changedRows(const std::vector<std::string>& a, const std::vector<std::string>& b)
    {
        std::vector<int> rows;
        for (int r = 0; r < 25; ++r)
            if (a[r] != b[r] || a[25 + r] != b[25 + r]) rows.push_back(r);
        return rows;
    }
};

TEST_F(MoveSelectionTest, OneStepInsideTheWindowRepaintsTwoRowsAndTheBars)
{
    const std::vector<std::string> before = snapshot();
    moveSelection(table, 1);
    // Row 0 changes for its entry counter and row 24 for the name of the selected entry. Any other
    // row in the list would mean more was repainted than the step needs.
    EXPECT_EQ(changedRows(before, snapshot()), (std::vector<int>{0, 1, 2, 24}));
    EXPECT_EQ(attrs(1), std::string(80, 'D'));
    EXPECT_EQ(attrs(2), std::string(80, 'E'));
    EXPECT_TRUE(screenGrid.pendingScrolls.empty());
    EXPECT_EQ(cursorRow(), 2);
    EXPECT_EQ(cursorColumn(), 23);
}

// The window shows entries 0 to 22, so entry 23 needs a scroll of one line over rows 1 to 23. The
// bars on rows 0 and 24 stay outside the scrolled region.
TEST_F(MoveSelectionTest, StepAtTheBottomEdgeScrollsOneLine)
{
    moveSelection(table, 22);   // a jump inside the window: row 23
    screenGrid.pendingScrolls.clear();
    moveSelection(table, 1);
    EXPECT_EQ(table.topIndex, 1);
    ASSERT_EQ(screenGrid.pendingScrolls.size(), 1u);
    EXPECT_EQ(screenGrid.pendingScrolls[0].top, 1);
    EXPECT_EQ(screenGrid.pendingScrolls[0].bottom, 23);
    EXPECT_EQ(screenGrid.pendingScrolls[0].lines, 1);
    EXPECT_EQ(utf8(gridCells(23, 0, 4)), "f23 ");
    EXPECT_EQ(attrs(23), std::string(80, 'E'));
    EXPECT_EQ(attrs(22), std::string(80, 'F'));
    EXPECT_EQ(utf8(gridCells(1, 0, 3)), "f1 ");
}

// The mirror case: a negative line count moves the rows down, and the entry that comes in is drawn
// on row 1.
TEST_F(MoveSelectionTest, StepAtTheTopEdgeScrollsDown)
{
    table.topIndex = 5;
    table.currentIndex = 5;
    drawList(table);
    screenGrid.pendingScrolls.clear();
    moveSelection(table, -1);
    EXPECT_EQ(table.topIndex, 4);
    ASSERT_EQ(screenGrid.pendingScrolls.size(), 1u);
    EXPECT_EQ(screenGrid.pendingScrolls[0].lines, -1);
    EXPECT_EQ(utf8(gridCells(1, 0, 3)), "f4 ");
    EXPECT_EQ(attrs(1), std::string(80, 'E'));
    EXPECT_EQ(utf8(gridCells(2, 0, 3)), "f5 ");
    EXPECT_EQ(attrs(2), std::string(80, 'F'));
}

// Targets beyond the list are clamped to the first or last entry. From 0 a move by 1000 lands on
// entry 59, and the top becomes 59 - 22 = 37, leaving no blank rows below.
TEST_F(MoveSelectionTest, StepsPastTheEndsOnlyReHighlight)
{
    moveSelection(table, -1);
    EXPECT_EQ(table.currentIndex, 0);
    EXPECT_EQ(attrs(1), std::string(80, 'E'));
    moveSelection(table, 1000);
    EXPECT_EQ(table.currentIndex, 59);
    EXPECT_EQ(table.topIndex, 37);   // the last entry on the last list row
    EXPECT_EQ(utf8(gridCells(23, 0, 4)), "f59 ");
    EXPECT_EQ(attrs(23), std::string(80, 'E'));
    moveSelection(table, 1);
    EXPECT_EQ(table.currentIndex, 59);
    EXPECT_EQ(attrs(23), std::string(80, 'E'));
    moveSelection(table, -1000);
    EXPECT_EQ(table.currentIndex, 0);
    EXPECT_EQ(table.topIndex, 0);
    EXPECT_EQ(utf8(gridCells(1, 0, 3)), ".. ");
    EXPECT_EQ(attrs(1), std::string(80, 'E'));
}

// The grid is resized before the redraw, which works from the new row count. With 50 rows the list
// has 48, so the top goes back from 37 to 60 - 48 = 12. The text on the old bottom row moves to
// the new one instead of being replaced by the status line. Back at 25 rows, entry 12 is still in
// the window and the top stays.
TEST_F(MoveSelectionTest, ResizeRedrawsTheListAndKeepsTheBottomRow)
{
    moveSelection(table, 1000);
    VioWrtCharStrAtt(U"open question", 24, 0, 7);
    resizeScreenGrid(50, 80);
    redrawAfterResize(table);
    EXPECT_EQ(screenRows, 50);
    EXPECT_EQ(table.topIndex, 12);   // 48 rows: the last page stays full
    EXPECT_EQ(utf8(gridCells(48, 0, 4)), "f59 ");
    EXPECT_EQ(attrs(48), std::string(80, 'E'));
    EXPECT_EQ(utf8(gridCells(49, 0, 13)), "open question");
    resizeScreenGrid(25, 80);
    table.currentIndex = 12;
    redrawAfterResize(table);
    EXPECT_EQ(table.topIndex, 12);
    EXPECT_EQ(attrs(1), std::string(80, 'E'));
}

}  // namespace
