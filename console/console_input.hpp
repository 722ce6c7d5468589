// Keys in the two-read form of the PC console: an extended key gives its prefix on one read
// and its scan code on the next.
#pragma once
#include <functional>
#include "console/frame_pacing.hpp"
#include "terminal/console_backend.hpp"

// The prefix of the separate cursor block. The PC's byte 0xE0 is a typeable character here
// (U+00E0), so the prefix is a value outside Unicode.
constexpr int kCursorBlockPrefix = 0x1100E0;

// Waits for a key; no echo. The screen is presented first, unless more keys are already
// waiting or a frame time has not passed since the last present (then a key that comes
// within it is taken first), or the terminal takes no output yet.
int readKey();
// As readKey, and an ordinary character is echoed at the cursor through teletype output.
int readKeyEcho();
// True for a key that is neither 0 nor kCursorBlockPrefix.
bool isOrdinaryKey(int key);
// A question or a message that waits for a key is on the screen: every key typed before it
// could be seen (waiting at the terminal, put back, half read) is dropped, so none of them
// answers it, and it is presented now.
void openQuestion();
// Opens a question, then reads a key and, for an extended one, its scan code too: a key
// press swallowed whole.
void waitForAnyKey();
// A whole key already typed, taken without waiting (a size change or a termination that
// came first is handled as readKey handles it); false when none is waiting. Keys put back
// are not polled again.
bool pollKey(Key& key);
// Queues a polled key for readKey, which gives the queued keys, in order, before any key
// still waiting at the terminal.
void putKeyBack(const Key& key);

// A mouse report as the program acts on it: a left click or a step of the wheel at a cell.
struct MouseEvent {
    enum class Kind { Click, WheelUp, WheelDown } kind = Kind::Click;
    int row = 0, col = 0;
    int clicks = 1;   // 2: the second click of a double click (same row, within kDoubleClickMs)
};
constexpr int kDoubleClickMs = 500;
// What readKeyOrMouse returns for a mouse event: outside Unicode, never a key.
constexpr int kMouseEvent = 0x1100FF;
// As readKey, and a left click or a wheel step gives kMouseEvent, which lastMouseEvent()
// describes. Releases, motion and other buttons are dropped here, and every report by readKey.
int readKeyOrMouse();
const MouseEvent& lastMouseEvent();
// As waitForAnyKey, and a press of any mouse button counts as the key.
void waitForKeyOrClick();
// Asks the terminal for mouse reports, or tells it to stop; underScreenToo: also under GNU
// screen, where they are otherwise left off.
void setMouseReporting(bool on, bool underScreenToo = false);

// Called after the grid took the terminal's new size, before the next key is awaited.
void setResizeHandler(std::function<void()> handler);
// Called for a signal that ends the program (see installSignalEvents) or a vanished terminal;
// is expected not to return.
void setTerminationHandler(std::function<void(int signal)> handler);
// Drops keys typed ahead and any half-read extended key (used by tests between scripts).
void resetKeyState();
