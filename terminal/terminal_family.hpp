// What a terminal says of itself beyond TERM, and what that changes: rxvt-unicode sets
// $COLORTERM to "rxvt", "rxvt-xpm" or "rxvt-mono" whatever TERM its user set.
#pragma once
#include "terminal/terminal_output.hpp"

enum class TerminalFamily { Other, Rxvt };

// Rxvt where $COLORTERM begins with "rxvt"; Other for null, empty or anything else.
TerminalFamily terminalFamilyOf(const char* colorterm);
TerminalFamily terminalFamilyOfEnvironment();

// Takes out what the terminal does not do of what its TERM's terminfo promises: rxvt-unicode
// has no repeat (rep), so under TERM=xterm-256color the repeated cells would stay blank.
void fitOutputToTerminal(OutputStrings& strings, TerminalFamily family);
