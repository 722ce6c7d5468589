// TINTARO in a pseudo terminal: the chart's cells and colours, the switch list, the cursor.
#include <cstdio>
#include <gtest/gtest.h>
#include "support/pty_terminal.hpp"

namespace {

struct ChartCell { int value; int row; int col; };

TEST(Tintaro, ChartCellsCarryTheirOwnColours)
{
    PtyTerminal t({TINTARO_BINARY});
    ASSERT_TRUE(t.waitForExit());
    EXPECT_EQ(t.exitCode(), 0);
    EXPECT_FALSE(t.altScreen());
    for (const ChartCell& c : std::vector<ChartCell>{{0, 4, 0}, {127, 11, 75}, {7, 4, 35}, {16, 5, 0},
                                                      {119, 11, 35}, {31, 5, 75}}) {
        char label[8];
        std::snprintf(label, sizeof label, "[%03d]", c.value);
        EXPECT_EQ(t.text(c.row, c.col, 5), label) << c.value;
        for (int k = 0; k < 5; ++k) EXPECT_EQ(t.pcAttribute(c.row, c.col + k), c.value) << c.value;
    }
    // One chart column shares its foreground, one chart row its background.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(t.pcAttribute(4 + i, 35) & 0x0F, 7) << i;
    for (int j = 0; j < 16; ++j) EXPECT_EQ((t.pcAttribute(5, 5 * j) >> 4) & 7, 1) << j;
}

TEST(Tintaro, TextsSwitchLinesAndCursor)
{
    PtyTerminal t({TINTARO_BINARY});
    ASSERT_TRUE(t.waitForExit());
    const std::vector<std::pair<int, std::string>> rows = {
        {0, "Talvo/2 - a comfortable description editor for 4OS2"},
        {1, std::string(51, '-')},
        {2, ""},
        {3, "These are possible values for the color switches :"},
        {12, ""},
        {13, "Use these switches for custom colors (xxx is a number from above):"},
        {14, "    /CTxxx    - Color of the TOP row of the screen"},
        {17, "    /CDxxx    - Color of a DIRECTORY row"},
        {21, "    /CWxxx    - Color of WARNINGS displayed in last row"},
    };
    for (const auto& [row, expected] : rows) EXPECT_EQ(t.rowText(row), expected) << row;
    EXPECT_EQ(t.cursor(), std::make_pair(22, 0));
}

TEST(Tintaro, PipedOutputHasColoursButNoCursorAddressing)
{
    FILE* pipe = popen(TINTARO_BINARY, "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[H"), std::string::npos);
    EXPECT_NE(out.find("\x1b[0;97;47m[127]"), std::string::npos);
    EXPECT_NE(out.find("    /CFxxx    - Color of a FILE row    \n"), std::string::npos);
    EXPECT_EQ(out.rfind("    /CWxxx    - Color of WARNINGS displayed in last row\n"),
              out.size() - std::string("    /CWxxx    - Color of WARNINGS displayed in last row\n").size());
}

}  // namespace
