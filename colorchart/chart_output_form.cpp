/*
 * Settles the output's form from its destination and two environment values; a dumb terminal still
 * gets "\r\n" line ends.
 */
#include "colorchart/chart_output_form.hpp"

#include <cstring>

ChartOutputForm chartOutputForm(bool toTerminal, const char* term, const char* noColor)
{
    if (!toTerminal) return {};
    const bool dumb = term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
    const bool noColourWanted = noColor != nullptr && *noColor != '\0';
    return {.clearScreen = !dumb, .colours = !dumb && !noColourWanted, .terminalLineEnds = true};
}
