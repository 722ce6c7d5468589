// A console that answers every wait for a key with Enter at once, for runs without a person
// (fuzzing, benchmarks); the screen stays in the grid.
#pragma once
#include "terminal/console_backend.hpp"

class EnterConsole : public ConsoleBackend {
public:
    void present(ScreenGrid& grid) override { grid.pendingScrolls.clear(); }
    InputEvent waitInput() override { return {InputEvent::Kind::KeyPress, {-1, 13}, 0, {}}; }
    VioMode terminalSize() override { return {80, 25}; }
    void requestTerminalSize(int, int) override {}
    void suspend() override {}
    void resume() override {}
};
