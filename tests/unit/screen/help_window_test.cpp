// F1's box: its lines, colours and the path line.
#include "screen/help_window.hpp"
#include "screen_test_support.hpp"
#include "state/current_path.hpp"
#include "text/char_width.hpp"

namespace {

class HelpWindowTest : public ScreenTest {
protected:
    Text savedPath;
    void SetUp() override
    {
        ScreenTest::SetUp();
        savedPath = displayPath;
    }
    void TearDown() override
    {
        displayPath = savedPath;
        ScreenTest::TearDown();
    }
};

TEST_F(HelpWindowTest, LinesAreSeventyTwoColumnsWithTheirFrames)
{
    const std::vector<Text> lines = helpWindowLines();
    ASSERT_EQ(lines.size(), 21u);
    for (const Text& line : lines) EXPECT_EQ(textColumns(line), 72) << utf8(line);
    EXPECT_EQ(lines[1].substr(31, 13), U"Talvo/2 V1.35");
    EXPECT_EQ(lines[2].substr(13, 46), U"A comfortable Editor for 4OS2 Descriptionfiles");
    EXPECT_EQ(lines[3], U"║" + Text(25, U' ') + U"TALVO2 project, 2026" + Text(25, U' ') + U"║");
    EXPECT_EQ(lines[4][36], U'┬');
    EXPECT_EQ(lines[5], U"║ ENTER changes to Sub/Top-Directory│ ALT-C Copy row to clipboard      ║");
    EXPECT_EQ(lines[11].substr(0, 17), U"║ ↑ / ↓ select ro");
    EXPECT_EQ(lines[13].substr(1, 30), U" ← / → Ctrl←/Ctrl→ move cursor");
    EXPECT_EQ(lines[15].substr(37), U" ALT-K toggle \"Keep last Dir.\"    ║");
    EXPECT_EQ(lines[16].substr(37), U" ALT-I save curr.Setup to INI-file║");
    EXPECT_EQ(lines[17][36], U'┴');
    EXPECT_EQ(lines[18].substr(1, 21), U"Current Working Path:");
    EXPECT_EQ(lines[20].front(), U'╚');
}

TEST_F(HelpWindowTest, BoxPathAndColoursOnScreenAndAnExtendedKeyReadWhole)
{
    displayPath = U"C:\\" + Text(67, U'p');   // 70 characters
    console.keys("<Up>x");
    showHelpWindow();
    const uint8_t help = programSettings.colors.helpWindow, dir = programSettings.colors.currentDir;
    EXPECT_EQ(gridCells(2, 4, 1), U"╔");
    EXPECT_EQ(gridCells(3, 35, 13), U"Talvo/2 V1.35");
    EXPECT_EQ(gridCells(22, 75, 1), U"╝");
    EXPECT_EQ(attrAt(2, 4), help);
    EXPECT_EQ(attrAt(12, 40), help);
    EXPECT_EQ(gridCells(21, 5, 70), displayPath);
    EXPECT_EQ(attrAt(21, 5), dir);
    EXPECT_EQ(attrAt(21, 74), dir);
    EXPECT_EQ(attrAt(21, 75), help);
    EXPECT_EQ(gridCells(21, 75, 1), U"║");
    EXPECT_EQ(attrAt(21, 4), help);
    EXPECT_EQ(attrAt(23, 4), 7);   // below the box nothing changed
    EXPECT_EQ(screenGrid.cursorShape, CursorShape::Underline);
    ASSERT_EQ(console.script.size(), 1u);
}

}  // namespace
