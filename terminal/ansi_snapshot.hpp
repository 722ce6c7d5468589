// Grid rows as terminal bytes with colour escapes, for the normal screen or a pipe.
#pragma once
#include <string>
#include "terminal/screen_grid.hpp"

// The row's 80 cells with an SGR sequence wherever the attribute changes, reset at the end.
std::string gridRowAnsi(const ScreenGrid& grid, int row, int colors);
// A character as terminal-safe UTF-8: control characters as their CP437 glyphs, raw bytes
// and other unprintable characters as U+FFFD.
void appendDisplayUtf8(std::string& out, const Text& glyph);
