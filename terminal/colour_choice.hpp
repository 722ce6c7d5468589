// How the cells are coloured: the terminal's colours unless drawn without them, and how a
// monochrome drawing shows each attribute. The backend's one record of it; the renderer is told.
#pragma once
#include "terminal/console_backend.hpp"

struct ColourChoice {
    int terminalColours = 0;   // what terminfo gives: 0, 8 or 16
    bool withoutColours = false;
    AttributeMap colourless = identityAttributes();
    // 16 or 8, or 0: monochrome, each attribute drawn as colourless maps it.
    int colours() const { return withoutColours ? 0 : terminalColours; }
};
