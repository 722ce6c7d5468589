// The program's hold on the controlling terminal: taken at start, given back on every way out
// (normal end, exit, termination and fatal signals).
#pragma once
#include <string>
#include "terminal/console_backend.hpp"

// Standard input and output are both terminals.
bool standardStreamsAreTerminals();
// Takes the terminal into curses mode on the alternate screen and installs the signal
// handling; false when the terminal cannot be used (terminalSessionError says why).
bool openTerminalSession();
const std::string& terminalSessionError();
// The open session's backend; nullptr when none is open.
ConsoleBackend* terminalBackend();
// Gives the terminal back as it was found (normal screen, line mode and echo, cursor visible
// in its default shape, bracketed paste off), then writes the messages of printAfterRestore.
// Safe to call more than once; also runs at exit.
void closeTerminalSession();
// A message for the normal screen after the terminal is given back, such as a fatal error
// that would vanish with the alternate screen. Control characters show as their glyphs.
void printAfterRestore(const std::string& message);
