// The console on the controlling terminal: the terminal session, attached as the backend.
#pragma once

// Opens the terminal session and makes it the console's backend, with the grid at the
// terminal's size (at least 25 rows, 80 columns); false when the terminal cannot be used
// (terminalSessionError says why).
bool openConsoleSession();
// Detaches the console, then gives the terminal back. Safe to call more than once; also runs
// at exit.
void closeConsoleSession();
