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

// A pipe gets the texts and the chart's labels as plain lines, not one escape.
TEST(Tintaro, PipedOutputIsPlainText)
{
    FILE* pipe = popen(TINTARO_BINARY, "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(out.find('\r'), std::string::npos);
    std::string firstRow, lastRow;
    for (int v = 0; v < 16; ++v) {
        char label[8];
        std::snprintf(label, sizeof label, "[%03d]", v);
        firstRow += label;
        std::snprintf(label, sizeof label, "[%03d]", 112 + v);
        lastRow += label;
    }
    EXPECT_NE(out.find("These are possible values for the color switches : \n" + firstRow + "\n"), std::string::npos);
    EXPECT_NE(out.find(lastRow + "\n\nUse these switches"), std::string::npos);
    EXPECT_NE(out.find("    /CFxxx    - Color of a FILE row    \n"), std::string::npos);
    const std::string last = "    /CWxxx    - Color of WARNINGS displayed in last row\n";
    EXPECT_EQ(out.rfind(last), out.size() - last.size());
}

// On a terminal that cannot take colours, or whose user asked for none, the chart stays in
// the terminal's own colours; only a dumb terminal also goes without the clear sequence.
TEST(Tintaro, NoColoursForDumbTerminalsAndNoColor)
{
    struct Case {
        const char* what;
        TerminalOptions options;
        bool clears;
        bool colours;
    };
    const std::vector<Case> cases = {
        {"TERM=dumb", {.term = "dumb"}, false, false},
        {"TERM unset", {.term = ""}, false, false},
        {"NO_COLOR=1", {.env = {"NO_COLOR=1"}}, true, false},
        {"NO_COLOR empty", {.env = {"NO_COLOR="}}, true, true},
        {"xterm-256color", {}, true, true},
    };
    for (const Case& c : cases) {
        PtyTerminal t({TINTARO_BINARY}, c.options);
        ASSERT_TRUE(t.waitForExit()) << c.what;
        const std::string& bytes = t.rawOutput();
        EXPECT_EQ(bytes.find("\x1b[2J") != std::string::npos, c.clears) << c.what;
        EXPECT_EQ(bytes.find("\x1b[0;") != std::string::npos, c.colours) << c.what;
        if (!c.clears) {
            EXPECT_EQ(bytes.find('\x1b'), std::string::npos) << c.what;
        }
        // The screen itself is the same: texts, labels and the cursor after the list.
        EXPECT_EQ(t.rowText(0), "Talvo/2 - a comfortable description editor for 4OS2") << c.what;
        EXPECT_EQ(t.text(11, 75, 5), "[127]") << c.what;
        EXPECT_EQ(t.rowText(21), "    /CWxxx    - Color of WARNINGS displayed in last row") << c.what;
        EXPECT_EQ(t.cursor(), std::make_pair(22, 0)) << c.what;
        EXPECT_EQ(t.pcAttribute(11, 75) == 127, c.colours) << c.what;
    }
}

}  // namespace
