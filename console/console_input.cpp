#include "console/console_input.hpp"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include "console/virtual_screen.hpp"
#include "terminal/console_backend.hpp"

namespace {

ConsoleBackend* activeBackend = nullptr;
unsigned long presentedGeneration = ~0UL;
// Presents go out at most once a frame while keys keep coming; the first frame after a pause
// at once.
constexpr int64_t kFrameMs = 16;
// A present that had to wait for the terminal (a slow link) spaces the next ones out, so
// the screen it is behind with shrinks instead of queueing up.
constexpr int64_t kSlowPresentFactor = 4;
int64_t frameMs = kFrameMs;
int64_t lastPresentMs = 0;
int64_t busySinceMs = -1;        // keys have been waiting without a break since then; -1: none
bool keyReadSincePresent = false;
// The last present went out while no key waited at the terminal: whatever waits there now
// came after it.
bool presentedIdle = false;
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
    const VioMode size = activeBackend->terminalSize();
    resizeScreenGrid(size.rows < 25 ? 25 : size.rows, gridColumnsFor(size.cols));
    // The terminal changed even when the grid did not (a size below 25 rows, a change of
    // width only): it is presented again in any case.
    presentedGeneration = ~0UL;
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

void presentBeforeWait();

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
    if (!activeBackend) return 27;
    for (;;) {
        presentBeforeWait();
        const InputEvent event = activeBackend->waitInput();
        switch (event.kind) {
        case InputEvent::Kind::Resize:
            handleResize();
            break;
        case InputEvent::Kind::Terminate:
            endForTermination(event.signal);
        case InputEvent::Kind::Mouse:
            if (!takeMouse(event.mouse, use)) break;
            keyReadSincePresent = true;
            return kMouseEvent;
        case InputEvent::Kind::KeyPress:
            keyReadSincePresent = true;
            return firstRead(event.key);
        }
    }
}

bool screenChanged() { return presentedGeneration != screenGrid.generation; }

// keysWaiting: whether a key waits at the terminal, as the caller just found.
void presentNow(bool keysWaiting)
{
    if (!activeBackend || !screenChanged()) return;
    const int64_t startMs = activeBackend->clockMs();
    presentedIdle = !keysWaiting;
    activeBackend->present(screenGrid);
    presentedGeneration = screenGrid.generation;
    lastPresentMs = activeBackend->clockMs();
    frameMs = std::max(kFrameMs, kSlowPresentFactor * (lastPresentMs - startMs));
    keyReadSincePresent = false;
}

bool frameDue(int64_t since) { return activeBackend->clockMs() - since >= frameMs; }

// While keys wait, the loop goes on with them and presents only when a whole frame time
// passed in the burst. When they stop, a screen changed by keys that came within a frame of
// the last present waits out the frame (a key that comes meanwhile goes first), and a
// terminal that takes no more output is waited for; the latest screen is sent then, the
// frames in between are never drawn.
void presentBeforeWait()
{
    if (!screenChanged()) return;
    if (activeBackend->inputPending()) {
        if (busySinceMs < 0) busySinceMs = activeBackend->clockMs();
        if (frameDue(std::max(lastPresentMs, busySinceMs)) && activeBackend->outputReady()) presentNow(true);
        return;
    }
    busySinceMs = -1;
    if (keyReadSincePresent) {
        const int64_t left = lastPresentMs + frameMs - activeBackend->clockMs();
        if (left > 0 && activeBackend->awaitReady(static_cast<int>(left), false) == Readiness::Input) return;
    }
    if (activeBackend->outputReady()) {
        presentNow(false);
        return;
    }
    if (activeBackend->awaitReady(-1, true) == Readiness::Input) return;
    presentNow(activeBackend->inputPending());   // keys may have come as the terminal made room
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

void setConsoleBackend(ConsoleBackend* backend)
{
    activeBackend = backend;
    presentedGeneration = ~0UL;
    // What start-up writes within the first frame time goes out with the first frame.
    lastPresentMs = backend ? backend->clockMs() : 0;
    frameMs = kFrameMs;
    busySinceMs = -1;
    keyReadSincePresent = false;
    presentedIdle = false;
    if (backend) backend->setColourlessAttributes(colourlessAttributes());
    if (backend) backend->drawWithoutColours(drawnWithoutColours());
}

ConsoleBackend* consoleBackend() { return activeBackend; }

void presentScreen() { presentNow(activeBackend && activeBackend->inputPending()); }

void presentWhenDue()
{
    if (activeBackend && screenChanged() && frameDue(lastPresentMs) && !activeBackend->inputPending() &&
        activeBackend->outputReady())
        presentNow(false);
}

// Dropped before the present: a key that comes once the question is out was typed by
// someone who could see it, however quickly. A question a frame already showed (a message
// row presents when a frame is due) keeps the keys typed since; only a present made while
// keys waited leaves them older than the question.
void openQuestion()
{
    if (activeBackend && !screenChanged() && presentedIdle) {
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
    if (!activeBackend) return false;
    while (const std::optional<InputEvent> event = activeBackend->pollInput()) {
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
    if (!activeBackend) return;
    activeBackend->reportMouseUnderScreen(underScreenToo);
    activeBackend->reportMouse(on);
}

void setResizeHandler(std::function<void()> handler) { resizeHandler = std::move(handler); }

void setTerminationHandler(std::function<void(int)> handler) { terminationHandler = std::move(handler); }

void resetKeyState()
{
    pendingScanCode = -1;
    lastLeftPress.row = -1;
    keysPutBack.clear();
}
