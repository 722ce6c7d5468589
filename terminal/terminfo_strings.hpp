// String capabilities of the terminal ncurses set up, as the bytes to send.
#pragma once
#include <string>

// A terminfo string capability, or nullptr when the terminal lacks it.
const char* terminfoString(const char* name);
// A terminfo string as plain bytes, without its padding ("$<5>").
std::string withoutPadding(const char* value);
// The capability's bytes; empty when the terminal lacks it.
std::string terminfoText(const char* name);
// A parametrised string (cup, csr, ech ...) with its parameters put in, without its padding.
// Needs no terminal: the string is taken as given.
std::string withParameters(const char* cap, int a);
std::string withParameters(const char* cap, int a, int b);
