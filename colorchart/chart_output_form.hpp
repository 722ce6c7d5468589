// How TINTARO's output goes out: what the place it writes to can take.
#pragma once

struct ChartOutputForm {
    bool clearScreen = false;   // ESC [2J ESC [H first, so the chart starts at the top
    bool colours = false;       // SGR escapes for the chart cells
    bool terminalLineEnds = false;   // "\r\n", as the terminal's own output would
};

// A pipe or file gets plain text; so does a terminal named "dumb" (or none). NO_COLOR (set
// and not empty, as no-color.org asks) keeps the colours off on any terminal. term and noColor
// are the environment's values, nullptr when unset.
ChartOutputForm chartOutputForm(bool toTerminal, const char* term, const char* noColor);
