/*
 * Draws a chart of the 128 colour values on the screen grid and turns it into text for the output.
 * drawColorChart has to run first: it fills screenGrid and sets chartTopRow, and colorChartOutput
 * reads the chart's rows back from both. The heading and the switch list are not read back but
 * written again from the same functions, so the two always agree in wording.
 */
#include "colorchart/color_chart.hpp"

#include "console/virtual_screen.hpp"
#include "screen/screen_primitives.hpp"
#include "terminal/ansi_snapshot.hpp"

namespace {

constexpr int kChartRows = 8;
constexpr int kChartColumns = 16;
int chartTopRow = 4;

Text cellText(int value)
{
    Text digits = numberText(value);
    // Values end at 127, so there are never more than three digits and the subtraction cannot
    // wrap: 7 becomes "[007]".
    digits.insert(0, 3 - digits.size(), U'0');
    return U"[" + digits + U"]";
}

// A chart row as its characters alone; it fills its 80 columns, so nothing needs trimming.
std::string gridRowPlain(int row)
{
    std::string out;
    for (int col = 0; col < screenGrid.cols && col < 80; ++col) appendDisplayUtf8(out, screenGrid.at(row, col).glyph);
    return out;
}

}  // namespace

Text chartHeading()
{
    return U"Talvo/2 - a comfortable description editor for 4OS2\n" + Text(51, U'-') +
           U"\n\nThese are possible values for the color switches : \n";
}

std::vector<Text> switchLines()
{
    return {
        U"Use these switches for custom colors (xxx is a number from above):",
        U"    /CTxxx    - Color of the TOP row of the screen",
        U"    /CBxxx    - Color of the BOTTOM row of the screen",
        U"    /CFxxx    - Color of a FILE row    ",
        U"    /CDxxx    - Color of a DIRECTORY row ",
        U"    /CExxx    - Color of the EDIT row",
        U"    /CHxxx    - Color of the HELP windows",
        U"    /CCxxx    - Color of CURRENT directory inside help window",
        U"    /CWxxx    - Color of WARNINGS displayed in last row",
    };
}

void drawColorChart()
{
    VioSetAnsi(true);
    clearScreen();
    ttyWrite(chartHeading());
    // The heading's length decides where the chart starts; its four line ends lead from row 0 to
    // row 4.
    chartTopRow = cursorRow();
    for (int i = 0; i < kChartRows; ++i)
        for (int j = 0; j < kChartColumns; ++j) {
            const int value = kChartColumns * i + j;
            // A cell is five characters wide, so 16 of them fill 80 columns. Row 2, column 3 gives
            // 35, written as "[035]" from screen column 15 in attribute 35 itself.
            VioWrtCharStrAtt(cellText(value), chartTopRow + i, 5 * j, static_cast<uint8_t>(value));
        }
    setCursor(0, 13);
    for (const Text& line : switchLines()) ttyWrite(line + U"\n");
}

std::string colorChartOutput(const ChartOutputForm& form, int colors)
{
    // The texts go out as written (trailing blanks included); the chart rows come from the grid.
    const std::string lineEnd = form.terminalLineEnds ? "\r\n" : "\n";
    std::string out = form.clearScreen ? "\x1b[2J\x1b[H" : "";
    auto addText = [&](const Text& text) {
        for (char32_t c : text) {
            if (c == U'\n') out += lineEnd;
            else appendDisplayUtf8(out, Text(1, c));
        }
    };
    addText(chartHeading());
    for (int row = chartTopRow; row < chartTopRow + kChartRows; ++row)
        out += (form.colours ? gridRowAnsi(screenGrid, row, colors) : gridRowPlain(row)) + lineEnd;
    // The empty line between chart and switches: with the chart on rows 4 to 11 it stands for row
    // 12.
    out += lineEnd;
    for (const Text& line : switchLines()) addText(line + U"\n");
    return out;
}
