/*
 * Installs a console backend that draws nothing and answers each wait for input with Enter.
 */
#include "enter_console.hpp"

#include "platform/console_backend.hpp"

namespace {

class EnterForever : public ConsoleBackend {
public:
    void present(ScreenGrid& grid) override { grid.pendingScrolls.clear(); }
    InputEvent waitInput() override { return {InputEvent::Kind::KeyPress, {-1, 13}, 0}; }
    VioMode terminalSize() override { return {80, 25}; }
    void requestTerminalSize(int, int) override {}
    void suspend() override {}
    void resume() override {}
};

// Static storage keeps the pointer given to setConsoleBackend valid after useFuzzConsole returns.
EnterForever console;

}  // namespace

void useFuzzConsole() { setConsoleBackend(&console); }
