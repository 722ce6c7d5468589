// Keys of the CPU-per-key runs come more than a frame time (16 ms) apart, as typed keys do:
// each is presented on its own, and none waits out a frame started by the one before.
#pragma once
#include <chrono>
#include "support/pty_terminal.hpp"

constexpr int kKeySpacingMs = 20;

// Reads the program's output until kKeySpacingMs have passed since sent.
inline void awaitKeySpacing(PtyTerminal& t, std::chrono::steady_clock::time_point sent)
{
    const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    if (passed.count() < kKeySpacingMs) t.pump(kKeySpacingMs - static_cast<int>(passed.count()));
}
