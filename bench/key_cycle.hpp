// The keys of the keystroke figures, in the script notation both the scripted console and
// the pseudo terminal read.
#pragma once

constexpr int kKeystrokes = 10'000;

// 20 keys that end where they started: typing and erasing, a page down with a scrolled line
// at the window's edge and the redraw of the page back, cursor jumps and steps.
constexpr const char* kKeyCycle = "abcde<BS><BS><BS><BS><BS><PgDn><Down><Up><PgUp><End><Home><Down><Down><Up><Up>";
constexpr int kKeyCycleLength = 20;
