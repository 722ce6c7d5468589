// What a window too small for the program shows instead of the screen, and the keys that still
// act there.
#pragma once
#include <string>
#include <vector>
#include "terminal/key.hpp"

// "Talvo/2 needs a window of at least 80 x 25 characters" and "or press Ctrl-C to leave (edits
// are kept)", each broken into lines of at most columns characters: between words, and inside a
// word only when the word alone is wider.
std::vector<std::string> sizeNoticeLines(int columns);

// Ctrl-C, Ctrl-Q and Alt-X: while the notice shows they end the program as SIGTERM does; every
// other key is dropped there.
bool leavesUnderNotice(const Key& key);
