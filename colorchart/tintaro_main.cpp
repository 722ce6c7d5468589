// TINTARO: prints the colour chart of TALVO2's colour switches on the terminal's normal screen.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include "colorchart/color_chart.hpp"
#include "terminal/terminal_colors.hpp"
#include "version.hpp"

namespace {

constexpr const char* kHelp =
    "Usage: tintaro\n"
    "Print the chart of the 128 colour values that TALVO2's /C switches take, each in\n"
    "its own colour, then the switches. It reads nothing and waits for no key.\n"
    "\n"
    "Options:\n"
    "  -h, --help        print this help and end\n"
    "      --version     print the version and end\n"
    "\n"
    "Read more: man tintaro, man talvo2.\n";

// --help, -h and --version answer; any other argument is ignored, as the chart takes none.
bool answered(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tintaro %s\n", kProgramVersion);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (answered(argc, argv)) return 0;
    const ChartOutputForm form = chartOutputForm(isatty(STDOUT_FILENO), std::getenv("TERM"), std::getenv("NO_COLOR"));
    drawColorChart();
    const std::string out = colorChartOutput(form, form.colours ? terminalColorCount() : 16);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return 0;
}
