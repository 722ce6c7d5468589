// TINTARO: prints the colour chart of TALVO2's colour switches on the terminal's normal screen.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include "colorchart/color_chart.hpp"
#include "terminal/terminal_colors.hpp"

int main()
{
    const ChartOutputForm form = chartOutputForm(isatty(STDOUT_FILENO), std::getenv("TERM"), std::getenv("NO_COLOR"));
    drawColorChart();
    const std::string out = colorChartOutput(form, form.colours ? terminalColorCount() : 16);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return 0;
}
