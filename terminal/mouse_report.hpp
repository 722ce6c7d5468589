// xterm's SGR mouse reports (mode 1006): ESC [ < b ; x ; y M for a press, ... m for a release.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

struct MouseReport {
    enum class Action { Press, Release, Motion, WheelUp, WheelDown, Other };
    Action action = Action::Other;
    int button = 0;          // Press, Release, Motion: 0 left, 1 middle, 2 right, 3 none
    int row = 0, col = 0;    // the cell, from 0
    int modifiers = 0;       // as the terminal sent them: Shift 4, Meta 8, Ctrl 16
    int64_t atMs = 0;        // when the report was read (a steady clock); the reader sets it
};

struct DecodedMouse {
    enum class Status { Complete, Incomplete, Invalid };
    Status status = Status::Incomplete;
    size_t used = 0;         // Complete, Invalid: the bytes of the report
    MouseReport report;
};

// True when bytes begin with the report's introducer ESC [ <.
bool startsMouseReport(std::string_view bytes);
// Decodes the report at the front of bytes (which startsMouseReport). Incomplete while the
// bytes end inside it; a report without its three numbers or final M or m is Invalid.
DecodedMouse decodeMouseReport(std::string_view bytes);
