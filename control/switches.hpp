// One parser for command-line switches and INI lines, and the usage screen of "/?".
#pragma once
#include <vector>
#include "text/text.hpp"

// A switch ("/X..."), a viewer association (".ext^prefix^suffix") or nothing. False only for a
// switch whose letter is unknown (it changes nothing).
bool parseSwitch(const Text& text);
// Clears the screen, writes the usage text, waits for a key.
void showUsage();
// The usage text of "/?" as lines.
std::vector<Text> usageLines();
// Reads decimal digits after leading blanks; stops at the first non-digit; no digits give 0.
long long leadingNumber(const Text& text, size_t from);
