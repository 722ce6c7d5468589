// TINTARO: prints the colour chart of TALVO2's colour switches on the terminal's normal screen.
#include <cstdio>
#include <unistd.h>
#include "colorchart/color_chart.hpp"
#include "terminal/terminal_colors.hpp"

int main()
{
    const bool toTerminal = isatty(STDOUT_FILENO);
    drawColorChart();
    const std::string out = colorChartOutput(toTerminal, toTerminal ? terminalColorCount() : 16);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return 0;
}
