#include "console/console_input.hpp"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include "console/frame_pacing.hpp"
#include "console/virtual_screen.hpp"
#include "terminal/console_backend.hpp"

namespace {

int pendingScanCode = -1;
std::deque<Key> keysPutBack;
std::function<void()> resizeHandler;
std::function<void(int)> terminationHandler;
MouseEvent mouseEvent;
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

// The key in the two-read form: an extended key gives its prefix now, its scan code next.
int firstRead(const Key& key)
{
    if (key.prefix < 0) return key.code;
    pendingScanCode = key.code;
    return key.prefix == 0 ? 0 : kCursorBlockPrefix;
}

[[noreturn]] void endForTermination(int signal)
{
    if (terminationHandler) terminationHandler(signal);
    std::exit(1);
}

enum class MouseUse { None, LeftAndWheel, AnyPress };

// True when the report is of the kind use takes; mouseEvent then describes it.
bool takeMouse(const MouseReport& r, MouseUse use)
{
    using Action = MouseReport::Action;
    if (use == MouseUse::None) return false;
    if (r.action == Action::WheelUp || r.action == Action::WheelDown) {
        if (use == MouseUse::AnyPress) return false;
        mouseEvent = {r.action == Action::WheelUp ? MouseEvent::Kind::WheelUp : MouseEvent::Kind::WheelDown, r.row, r.col, 1};
        return true;
    }
    if (r.action != Action::Press || (use == MouseUse::LeftAndWheel && r.button != 0)) return false;
    const bool second = r.button == 0 && lastLeftPress.row == r.row && r.atMs - lastLeftPress.atMs <= kDoubleClickMs;
    lastLeftPress = {second || r.button != 0 ? -1 : r.row, r.atMs};
    mouseEvent = {MouseEvent::Kind::Click, r.row, r.col, second ? 2 : 1};
    return true;
}

int readEvent(MouseUse use)
{
    if (pendingScanCode >= 0) {
        const int code = pendingScanCode;
        pendingScanCode = -1;
        return code;
    }
    if (!keysPutBack.empty()) {
        const Key key = keysPutBack.front();
        keysPutBack.pop_front();
        return firstRead(key);
    }
    if (!consoleBackend()) return 27;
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
            if (!takeMouse(event.mouse, use)) break;
            noteInputTaken();
            return kMouseEvent;
        case InputEvent::Kind::KeyPress:
            noteInputTaken();
            return firstRead(event.key);
        }
    }
}

// Everything typed before now: keys put back, half a key, what waits at the terminal. A size
// change or a termination among it is handled as a wait would.
void dropWaitingKeys()
{
    pendingScanCode = -1;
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
        pendingScanCode = -1;
        keysPutBack.clear();
        return;
    }
    dropWaitingKeys();
    presentNow(false);
}

int readKey() { return readEvent(MouseUse::None); }

int readKeyOrMouse() { return readEvent(MouseUse::LeftAndWheel); }

const MouseEvent& lastMouseEvent() { return mouseEvent; }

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

int readKeyEcho()
{
    const int key = readKey();
    if (isOrdinaryKey(key) && key >= 32) ttyWrite(Text(1, static_cast<char32_t>(key)));
    return key;
}

bool isOrdinaryKey(int key) { return key != 0 && key != kCursorBlockPrefix; }

void waitForAnyKey()
{
    openQuestion();
    if (!isOrdinaryKey(readKey())) readKey();
}

void waitForKeyOrClick()
{
    openQuestion();
    const int key = readEvent(MouseUse::AnyPress);
    if (key != kMouseEvent && !isOrdinaryKey(key)) readKey();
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
    pendingScanCode = -1;
    lastLeftPress.row = -1;
    keysPutBack.clear();
}
