#include "console/console_input.hpp"

#include <cstdlib>
#include "console/virtual_screen.hpp"
#include "terminal/console_backend.hpp"

namespace {

ConsoleBackend* activeBackend = nullptr;
unsigned long presentedGeneration = ~0UL;
int pendingScanCode = -1;
std::function<void()> resizeHandler;
std::function<void(int)> terminationHandler;

void handleResize()
{
    const VioMode size = activeBackend->terminalSize();
    resizeScreenGrid(size.rows < 25 ? 25 : size.rows, 80);
    // The terminal changed even when the grid did not (a size below 25 rows, a change of
    // width only): it is presented again in any case.
    presentedGeneration = ~0UL;
    if (resizeHandler) resizeHandler();
}

}  // namespace

void setConsoleBackend(ConsoleBackend* backend)
{
    activeBackend = backend;
    presentedGeneration = ~0UL;
    if (backend) backend->setColourlessAttributes(colourlessAttributes());
}

ConsoleBackend* consoleBackend() { return activeBackend; }

void presentScreen()
{
    if (!activeBackend || presentedGeneration == screenGrid.generation) return;
    activeBackend->present(screenGrid);
    presentedGeneration = screenGrid.generation;
}

int readKey()
{
    if (pendingScanCode >= 0) {
        const int code = pendingScanCode;
        pendingScanCode = -1;
        return code;
    }
    if (!activeBackend) return 27;
    for (;;) {
        if (!activeBackend->inputPending()) presentScreen();
        const InputEvent event = activeBackend->waitInput();
        switch (event.kind) {
        case InputEvent::Kind::Resize:
            handleResize();
            break;
        case InputEvent::Kind::Terminate:
            if (terminationHandler) terminationHandler(event.signal);
            std::exit(1);
        case InputEvent::Kind::KeyPress:
            if (event.key.prefix < 0) return event.key.code;
            pendingScanCode = event.key.code;
            return event.key.prefix == 0 ? 0 : kCursorBlockPrefix;
        }
    }
}

int readKeyEcho()
{
    const int key = readKey();
    if (isOrdinaryKey(key) && key >= 32) ttyWrite(Text(1, static_cast<char32_t>(key)));
    return key;
}

bool isOrdinaryKey(int key) { return key != 0 && key != kCursorBlockPrefix; }

void waitForAnyKey()
{
    if (!isOrdinaryKey(readKey())) readKey();
}

void setResizeHandler(std::function<void()> handler) { resizeHandler = std::move(handler); }

void setTerminationHandler(std::function<void(int)> handler) { terminationHandler = std::move(handler); }

void resetKeyState() { pendingScanCode = -1; }
