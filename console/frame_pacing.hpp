// When the grid goes out to the terminal: at most once a frame while keys keep coming, the
// first frame after a pause at once, spaced out further when the terminal is slow to take it.
#pragma once
#include "console/virtual_screen.hpp"
#include "terminal/console_backend.hpp"

// Attaches the backend the console reads keys from and presents to (consoleBackend(),
// console/virtual_screen.hpp), the pacing started afresh; nullptr: none (the grid only).
void setConsoleBackend(ConsoleBackend* backend);
// Presents the grid now when it changed since the last present.
void presentScreen();
// Presents it when a frame is due: no key waiting, a frame time since the last present, the
// terminal taking output; otherwise the next wait for a key presents it.
void presentWhenDue();
// Pushes teletype output to the terminal when a frame is due (presentWhenDue); a wait for a
// key pushes what is left.
void ttyFlush();

// For the key reader. Before it waits for input: presents what a wait should show (see
// frame_pacing.cpp); a key that comes meanwhile may cut the wait short.
void presentBeforeWait();
// A key or a click was taken from the terminal.
void noteInputTaken();
// The terminal changed under the grid (a new size): the next present sends it whole.
void forgetPresentedScreen();
// Presents now whatever changed; keysWaiting: whether a key waits at the terminal.
void presentNow(bool keysWaiting);
// True when the screen as it stands went out while no key waited at the terminal.
bool presentedWhileIdle();
