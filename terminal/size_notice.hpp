// What a window too small for the program shows instead of the screen.
#pragma once
#include <string>
#include <vector>

// "Talvo/2 needs a window of at least 80 x 25 characters" broken into lines of at most
// columns characters: between words, and inside a word only when the word alone is wider.
std::vector<std::string> sizeNoticeLines(int columns);
