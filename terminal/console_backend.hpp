// What the virtual screen needs from a terminal: the curses backend on a real terminal, the
// scripted backend in tests.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include "terminal/key.hpp"
#include "terminal/mouse_report.hpp"
#include "terminal/screen_grid.hpp"

// An attribute for each PC attribute byte.
using AttributeMap = std::array<uint8_t, 256>;
AttributeMap identityAttributes();

// What a wait before a present ended on.
enum class Readiness { Input, Output, Timeout };

struct InputEvent {
    enum class Kind { KeyPress, Resize, Terminate, Mouse } kind = Kind::KeyPress;
    Key key;
    int signal = 0;     // for Terminate: the signal, or 0 when the terminal went away
    MouseReport mouse;  // for Mouse
};

class ConsoleBackend {
public:
    virtual ~ConsoleBackend() = default;
    // Sends the cells that changed since the last present (replaying grid.pendingScrolls with
    // the terminal's scrolling where it can) and clears grid.pendingScrolls.
    virtual void present(ScreenGrid& grid) = 0;
    // Blocks for the next whole key, a size change or a termination request.
    virtual InputEvent waitInput() = 0;
    // True when a key is already waiting (typed ahead, the rest of a paste): the screen is then
    // presented once at the end of the burst instead of after every key.
    virtual bool inputPending() { return false; }
    // The next event if one is there now, without blocking (a lone ESC may cost the Esc
    // pause); nullopt when nothing is waiting.
    virtual std::optional<InputEvent> pollInput()
    {
        if (!inputPending()) return std::nullopt;
        return waitInput();
    }
    // Waits at most timeoutMs (-1: without limit) until an event is waiting or, with forOutput,
    // until the terminal takes output without blocking. A backend that cannot wait answers at once.
    virtual Readiness awaitReady(int /*timeoutMs*/, bool forOutput)
    {
        if (inputPending()) return Readiness::Input;
        return forOutput ? Readiness::Output : Readiness::Timeout;
    }
    // False while the terminal takes no more output (a slow link, a stopped reader).
    virtual bool outputReady() { return true; }
    // Milliseconds on a steady clock, which the frame times are measured on.
    virtual int64_t clockMs();
    virtual VioMode terminalSize() = 0;
    virtual void requestTerminalSize(int rows, int cols) = 0;
    // How a terminal of fewer than 8 colours draws the cells: attribute a as map[a], in reverse
    // video and bold. Only the drawing changes; the grid keeps what the program wrote.
    virtual void setColourlessAttributes(const AttributeMap&) {}
    // Draw as a terminal of fewer than 8 colours does, whatever colours the terminal has.
    virtual void drawWithoutColours(bool) {}
    // Hands the terminal to an outside program in its normal state, and takes it back.
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // Mouse reports wanted (on) or not; a terminal without them ignores this.
    virtual void reportMouse(bool) {}
    // Mouse reports under GNU screen too (off: not there, as screen then keeps a lone Esc until
    // the next key); set before reportMouse.
    virtual void reportMouseUnderScreen(bool) {}
};
