#include "console/console_input.hpp"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include "console/frame_pacing.hpp"
#include "console/virtual_screen.hpp"
#include "terminal/console_backend.hpp"

namespace {

std::deque<Key> keysPutBack;
std::function<void()> resizeHandler;
std::function<void(int)> terminationHandler;
struct {
    int row = -1;
    int64_t atMs = 0;
} lastLeftPress;   // row -1: the next press starts a new click

void handleResize()
{
    const VioMode size = consoleBackend()->terminalSize();
    resizeScreenGrid(size.rows < 25 ? 25 : size.rows, gridColumnsFor(size.cols));
    // The terminal changed even when the grid did not (a size below 25 rows, a change of
    // width only): it is presented again in any case.
    forgetPresentedScreen();
    if (resizeHandler) resizeHandler();
}

[[noreturn]] void endForTermination(int signal)
{
    if (terminationHandler) terminationHandler(signal);
    std::exit(1);
}

enum class MouseUse { None, LeftAndWheel, AnyPress };

// The event the report makes for use; none when use does not take that kind.
std::optional<MouseEvent> takeMouse(const MouseReport& r, MouseUse use)
{
    using Action = MouseReport::Action;
    if (use == MouseUse::None) return std::nullopt;
    if (r.action == Action::WheelUp || r.action == Action::WheelDown) {
        if (use == MouseUse::AnyPress) return std::nullopt;
        return MouseEvent{r.action == Action::WheelUp ? MouseEvent::Kind::WheelUp : MouseEvent::Kind::WheelDown, r.row, r.col, 1};
    }
    if (r.action != Action::Press || (use == MouseUse::LeftAndWheel && r.button != 0)) return std::nullopt;
    const bool second = r.button == 0 && lastLeftPress.row == r.row && r.atMs - lastLeftPress.atMs <= kDoubleClickMs;
    lastLeftPress = {second || r.button != 0 ? -1 : r.row, r.atMs};
    return MouseEvent{MouseEvent::Kind::Click, r.row, r.col, second ? 2 : 1};
}

KeyEvent readEvent(MouseUse use)
{
    if (!keysPutBack.empty()) {
        const Key key = keysPutBack.front();
        keysPutBack.pop_front();
        return {key, std::nullopt};
    }
    // No terminal to read: Esc, which leaves every loop.
    if (!consoleBackend()) return {{-1, 27}, std::nullopt};
    for (;;) {
        presentBeforeWait();
        const InputEvent event = consoleBackend()->waitInput();
        switch (event.kind) {
        case InputEvent::Kind::Resize:
            handleResize();
            break;
        case InputEvent::Kind::Terminate:
            endForTermination(event.signal);
        case InputEvent::Kind::Mouse:
            if (const std::optional<MouseEvent> mouse = takeMouse(event.mouse, use)) {
                noteInputTaken();
                return {{-1, 0}, mouse};
            }
            break;
        case InputEvent::Kind::KeyPress:
            noteInputTaken();
            return {event.key, std::nullopt};
        }
    }
}

// Everything typed before now: keys put back, what waits at the terminal. A size change or a
// termination among it is handled as a wait would.
void dropWaitingKeys()
{
    keysPutBack.clear();
    Key key;
    while (pollKey(key)) {
    }
}

}  // namespace

// Dropped before the present: a key that comes once the question is out was typed by
// someone who could see it, however quickly. A question a frame already showed (a message
// row presents when a frame is due) keeps the keys typed since; only a present made while
// keys waited leaves them older than the question.
void openQuestion()
{
    if (presentedWhileIdle()) {
        keysPutBack.clear();
        return;
    }
    dropWaitingKeys();
    presentNow(false);
}

bool isCharacter(const KeyEvent& event) { return !event.mouse && event.key.prefix < 0; }

bool isTypedCharacter(const KeyEvent& event) { return isCharacter(event) && event.key.code >= 32; }

KeyEvent readKey() { return readEvent(MouseUse::None); }

KeyEvent readKeyOrMouse() { return readEvent(MouseUse::LeftAndWheel); }

bool pollKey(Key& key)
{
    if (!consoleBackend()) return false;
    while (const std::optional<InputEvent> event = consoleBackend()->pollInput()) {
        switch (event->kind) {
        case InputEvent::Kind::Resize:
            handleResize();
            break;
        case InputEvent::Kind::Terminate:
            endForTermination(event->signal);
        case InputEvent::Kind::Mouse:
            break;   // long work takes no clicks
        case InputEvent::Kind::KeyPress:
            key = event->key;
            return true;
        }
    }
    return false;
}

void putKeyBack(const Key& key) { keysPutBack.push_back(key); }

KeyEvent readKeyEcho()
{
    const KeyEvent event = readKey();
    if (isTypedCharacter(event)) ttyWrite(Text(1, static_cast<char32_t>(event.key.code)));
    return event;
}

void waitForAnyKey()
{
    openQuestion();
    readKey();
}

KeyEvent waitForKeyOrClick()
{
    openQuestion();
    return readEvent(MouseUse::AnyPress);
}

void setMouseReporting(bool on, bool underScreenToo)
{
    if (!consoleBackend()) return;
    consoleBackend()->reportMouseUnderScreen(underScreenToo);
    consoleBackend()->reportMouse(on);
}

void setResizeHandler(std::function<void()> handler) { resizeHandler = std::move(handler); }

void setTerminationHandler(std::function<void(int)> handler) { terminationHandler = std::move(handler); }

void resetKeyState()
{
    lastLeftPress.row = -1;
    keysPutBack.clear();
}
