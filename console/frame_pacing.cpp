#include "console/frame_pacing.hpp"

#include <algorithm>
#include "console/virtual_screen.hpp"

namespace {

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

bool screenChanged() { return presentedGeneration != screenGrid.generation; }

bool frameDue(int64_t since) { return consoleBackend()->clockMs() - since >= frameMs; }

}  // namespace

// keysWaiting: whether a key waits at the terminal, as the caller just found.
void presentNow(bool keysWaiting)
{
    if (!consoleBackend() || !screenChanged()) return;
    const int64_t startMs = consoleBackend()->clockMs();
    presentedIdle = !keysWaiting;
    consoleBackend()->present(screenGrid);
    presentedGeneration = screenGrid.generation;
    lastPresentMs = consoleBackend()->clockMs();
    frameMs = std::max(kFrameMs, kSlowPresentFactor * (lastPresentMs - startMs));
    keyReadSincePresent = false;
}

// While keys wait, the loop goes on with them and presents only when a whole frame time
// passed in the burst. When they stop, a screen changed by keys that came within a frame of
// the last present waits out the frame (a key that comes meanwhile goes first), and a
// terminal that takes no more output is waited for; the latest screen is sent then, the
// frames in between are never drawn.
void presentBeforeWait()
{
    if (!screenChanged()) return;
    if (consoleBackend()->inputPending()) {
        if (busySinceMs < 0) busySinceMs = consoleBackend()->clockMs();
        if (frameDue(std::max(lastPresentMs, busySinceMs)) && consoleBackend()->outputReady()) presentNow(true);
        return;
    }
    busySinceMs = -1;
    if (keyReadSincePresent) {
        const int64_t left = lastPresentMs + frameMs - consoleBackend()->clockMs();
        if (left > 0 && consoleBackend()->awaitReady(static_cast<int>(left), false) == Readiness::Input) return;
    }
    if (consoleBackend()->outputReady()) {
        presentNow(false);
        return;
    }
    if (consoleBackend()->awaitReady(-1, true) == Readiness::Input) return;
    presentNow(consoleBackend()->inputPending());   // keys may have come as the terminal made room
}

void setConsoleBackend(ConsoleBackend* backend)
{
    attachConsoleBackend(backend);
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

void presentScreen() { presentNow(consoleBackend() && consoleBackend()->inputPending()); }

void presentWhenDue()
{
    if (consoleBackend() && screenChanged() && frameDue(lastPresentMs) && !consoleBackend()->inputPending() &&
        consoleBackend()->outputReady())
        presentNow(false);
}

void ttyFlush() { presentWhenDue(); }

void noteInputTaken() { keyReadSincePresent = true; }

void forgetPresentedScreen() { presentedGeneration = ~0UL; }

bool presentedWhileIdle() { return consoleBackend() && !screenChanged() && presentedIdle; }
