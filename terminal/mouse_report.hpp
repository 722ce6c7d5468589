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
    // Invalid: the report is longer than any report can be and its final byte has not come;
    // the rest of it is still to be dropped.
    bool unfinished = false;
    MouseReport report;
};

// True when bytes begin with the report's introducer ESC [ <.
bool startsMouseReport(std::string_view bytes);
// Decodes the report at the front of bytes (which startsMouseReport). Incomplete while the
// bytes end inside it. A report is its parameter bytes (0x30-0x3F) and intermediates
// (0x20-0x2F) up to its final byte (0x40-0x7E); another byte ends it before that byte. One
// without three numbers of 1 to 5 digits (the last two from 1) or with a final other than M
// or m is Invalid, dropped up to its final byte; so is one longer than 32 bytes, unfinished.
DecodedMouse decodeMouseReport(std::string_view bytes);
