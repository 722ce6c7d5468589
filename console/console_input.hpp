// Keys as the editor takes them: each read gives one whole key (a character, or an extended
// key with its PC prefix and scan code) or a mouse event.
#pragma once
#include <functional>
#include <optional>
#include "console/frame_pacing.hpp"
#include "terminal/console_backend.hpp"

// A mouse report as the program acts on it: a left click or a step of the wheel at a cell.
struct MouseEvent {
    enum class Kind { Click, WheelUp, WheelDown } kind = Kind::Click;
    int row = 0, col = 0;
    int clicks = 1;   // 2: the second click of a double click (same row, within kDoubleClickMs)
};
constexpr int kDoubleClickMs = 500;

// One read of the console.
struct KeyEvent {
    Key key;                           // prefix -1: the character key.code; else an extended key
    std::optional<MouseEvent> mouse;   // set for a mouse event; key is then {-1, 0}
};
// A character key (prefix -1), not a mouse event.
bool isCharacter(const KeyEvent& event);
// A character of 32 or above: typed into the text rather than a control key.
bool isTypedCharacter(const KeyEvent& event);

// Waits for a key; no echo. The screen is presented first, unless more keys are already
// waiting or a frame time has not passed since the last present (then a key that comes
// within it is taken first), or the terminal takes no output yet.
KeyEvent readKey();
// As readKey, and a typed character is echoed at the cursor through teletype output.
KeyEvent readKeyEcho();
// A question or a message that waits for a key is on the screen: every key typed before it
// could be seen (waiting at the terminal, put back, half read) is dropped, so none of them
// answers it, and it is presented now.
void openQuestion();
// Opens a question, then reads a key.
void waitForAnyKey();
// A whole key already typed, taken without waiting (a size change or a termination that
// came first is handled as readKey handles it); false when none is waiting. Keys put back
// are not polled again.
bool pollKey(Key& key);
// Queues a polled key for readKey, which gives the queued keys, in order, before any key
// still waiting at the terminal.
void putKeyBack(const Key& key);

// As readKey, and a left click or a wheel step gives a mouse event. Releases, motion and
// other buttons are dropped here, and every report by readKey.
KeyEvent readKeyOrMouse();
// As waitForAnyKey, and a press of any mouse button counts as the key; returns what came.
KeyEvent waitForKeyOrClick();
// Asks the terminal for mouse reports, or tells it to stop; underScreenToo: also under GNU
// screen, where they are otherwise left off.
void setMouseReporting(bool on, bool underScreenToo = false);

// Called after the grid took the terminal's new size, before the next key is awaited.
void setResizeHandler(std::function<void()> handler);
// Called for a signal that ends the program (see installSignalEvents) or a vanished terminal;
// is expected not to return.
void setTerminationHandler(std::function<void(int signal)> handler);
// Drops keys typed ahead and the last left press (used by tests between scripts).
void resetKeyState();
