// What a window too small for the program shows instead of the screen, and the keys that still
// act there.
#pragma once
#include <string>
#include <vector>
#include "terminal/key.hpp"
#include "terminal/screen_grid.hpp"
#include "terminal/terminal_output.hpp"

// "Talvo/2 needs a window of at least 80 x 25 characters" and "or press Ctrl-C to leave (edits
// are kept)", each broken into lines of at most columns characters: between words, and inside a
// word only when the word alone is wider.
std::vector<std::string> sizeNoticeLines(int columns);
// The window is below 80 x 25: the notice shows instead of the screen.
bool belowGridSize(VioMode window);
// The notice on a window of that size, from a terminal in an unknown state: cleared in pen,
// each line centred, the block in the middle of the window.
void writeSizeNotice(TerminalOutput& out, const Pen& pen, VioMode window);

// Ctrl-C, Ctrl-Q and Alt-X: while the notice shows they end the program as SIGTERM does; every
// other key is dropped there.
bool leavesUnderNotice(const Key& key);
