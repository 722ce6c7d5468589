// The wide layout against the virtual screen: where the fields lie for the names shown, and the
// row editor and the mouse using the wider field.
#include <string>
#include <vector>
#include "commands/command_loop.hpp"
#include "control/switches.hpp"
#include "screen/row_layout.hpp"
#include "state/ini_file.hpp"
#include "text/char_width.hpp"
#include "unit/editing/edit_fixture.hpp"

namespace {

using Action = MouseReport::Action;

class WideLayoutTest : public EditFixture {
protected:
    void TearDown() override
    {
        programSettings.wideLayout = 0;
        resizeScreenGrid(25, 80);
        layOutRows(EntryTable{});   // later tests draw with the 80-column layout
        EditFixture::TearDown();
    }
    void showWide(int cols, const std::vector<Row>& rows, int index = 0)
    {
        programSettings.wideLayout = 1;
        resizeScreenGrid(50, cols);
        show(rows);
        table->currentIndex = index;
        layOutRows(*table);
        drawList(*table);
    }
};

TEST_F(WideLayoutTest, TheNameColumnGrowsToTheWidestNameUpToAThird)
{
    struct Case { int wide, cols; size_t widestName; int nameColumns, descriptionColumn, descriptionCells; };
    const std::vector<Case> cases = {
        {0, 132, 60, 12, 23, 55},   // off: the 80-column layout on any width
        {1, 80, 60, 12, 23, 55},    // on, but no wider than 80
        {1, 132, 8, 12, 23, 107},   // short names: the description field takes the width
        {1, 132, 30, 30, 41, 89},
        {1, 132, 60, 44, 55, 75},   // a third of 132
        {1, 100, 60, 33, 44, 54},
    };
    for (const Case& c : cases) {
        showWide(c.cols, {{U"a", U"x"}, {Text(c.widestName, U'n'), U""}});
        programSettings.wideLayout = c.wide;
        layOutRows(*table);
        drawList(*table);
        const std::string what = std::to_string(c.cols) + " columns, name of " + std::to_string(c.widestName);
        EXPECT_EQ(rowLayout.nameColumns, c.nameColumns) << what;
        EXPECT_EQ(rowLayout.descriptionColumn, c.descriptionColumn) << what;
        EXPECT_EQ(rowLayout.descriptionCells, c.descriptionCells) << what;
        const int width = c.wide ? c.cols : 80;
        for (const DirEntry& entry : table->entries) EXPECT_EQ(textColumns(formatEntryRow(*table, entry)), width) << what;
        EXPECT_EQ(textColumns(formatStatusLine(*table, currentEntry(*table))), width) << what;
        EXPECT_EQ(textColumns(formatTopBar(*table, -1)), width) << what;
        EXPECT_EQ(utf8(gridCells(1, c.descriptionColumn, 1)), "x") << what;
    }
}

// The field is as wide as the layout says: typing, the scroll and a click all use its cells.
TEST_F(WideLayoutTest, TheRowEditorAndTheMouseUseTheWiderField)
{
    programSettings.maxDescLength = 200;
    const Text longText(100, U'd');
    showWide(132, {{Text(30, U'n'), longText}, {U"b", U""}});
    console.keys("<End>");
    runUntilKeysEnd([&] { runCommandLoop(*table); });
    EXPECT_EQ(screenGrid.cursorCol, 41 + 88) << "the cursor stops in the field's last text cell";
    EXPECT_EQ(utf8(gridCells(1, 40, 1)), "◄");

    showWide(132, {{Text(30, U'n'), U"abcdefgh"}, {U"b", U"12345678"}});
    console.mouse(Action::Press, 2, 41 + 5, 1000);
    console.mouse(Action::Release, 2, 41 + 5, 1001);
    console.keys("X\x1a");   // typed at the clicked cell, then taken back
    runUntilKeysEnd([&] { runCommandLoop(*table); });
    EXPECT_EQ(table->currentIndex, 1);
    EXPECT_EQ(utf8(entryDescription(*table, table->entries[1])), "12345678");
    showWide(132, {{Text(30, U'n'), U"abcdefgh"}, {U"b", U"12345678"}});
    console.mouse(Action::Press, 1, 41 + 5, 1000);
    console.mouse(Action::Release, 1, 41 + 5, 1001);
    console.keys("X<Down>");
    runUntilKeysEnd([&] { runCommandLoop(*table); });
    EXPECT_EQ(utf8(entryDescription(*table, table->entries[0])), "abcdeXfgh");
}

TEST_F(WideLayoutTest, SwitchAndIniLine)
{
    makeIniFilePath("");
    for (const Text spelling : {U"/W", U"/w", U"/Wide"}) {
        applyStartValues();
        parseSwitch(spelling);
        EXPECT_EQ(programSettings.wideLayout, 1) << utf8(spelling);
    }
    applyStartValues();
    ASSERT_TRUE(writeIniFile());
    EXPECT_EQ(readFile("config/talvo2/talvo2.ini").find("/Wide"), std::string::npos);
    parseSwitch(U"/W");
    ASSERT_TRUE(writeIniFile());
    EXPECT_NE(readFile("config/talvo2/talvo2.ini").find("\n/Wide\n"), std::string::npos);
}

}  // namespace
