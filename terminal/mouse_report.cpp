/*
 * Scans one SGR mouse report in a single pass and turns its three numbers into a MouseReport. A
 * bad parameter only marks the report malformed, so the scan still reaches the final byte and the
 * whole report is dropped. Nothing is kept between calls: a cut-off report is scanned again from
 * its start.
 */
#include "terminal/mouse_report.hpp"

#include <array>

namespace {

constexpr size_t kLongestReport = 32;
constexpr int kMostDigits = 5;

using Action = MouseReport::Action;

// b: the button in bits 0-1, modifiers in bits 2-4, motion 32, wheel 64 (bit 0: down).
MouseReport reportOf(int b, int x, int y, bool released)
{
    // b = 68 (wheel 64 plus Shift 4) gives WheelUp with modifiers 4.
    MouseReport r;
    r.button = b & 3;
    r.modifiers = b & (4 | 8 | 16);
    r.row = y - 1;
    r.col = x - 1;
    if (b & 128) r.action = Action::Other;   // buttons 8 to 11
    else if (b & 64) r.action = (b & 3) == 0 ? Action::WheelUp : (b & 3) == 1 ? Action::WheelDown : Action::Other;
    else if (b & 32) r.action = Action::Motion;
    else r.action = released ? Action::Release : Action::Press;
    return r;
}

}  // namespace

bool startsMouseReport(std::string_view bytes) { return bytes.starts_with("\x1b[<"); }

DecodedMouse decodeMouseReport(std::string_view bytes)
{
    using Status = DecodedMouse::Status;
    std::array<int, 3> numbers{};
    size_t count = 0;
    int digits = 0;
    bool malformed = false;
    for (size_t i = 3; i < bytes.size(); ++i) {
        if (i >= kLongestReport) return {Status::Invalid, i, true, {}};
        const unsigned char c = bytes[i];
        if (c >= '0' && c <= '9') {
            // Five digits keep the value within int; the count test stops a fourth number from
            // being written past the array.
            if (++digits > kMostDigits || count >= numbers.size()) malformed = true;
            else numbers[count] = numbers[count] * 10 + (c - '0');
        } else if (c == ';') {
            malformed = malformed || digits == 0;
            ++count;
            digits = 0;
        } else if (c >= 0x20 && c <= 0x3F) {
            malformed = true;   // another parameter byte or an intermediate: no report of ours
        } else if (c >= 0x40 && c <= 0x7E) {
            // count is of semicolons, so 2 means three numbers: 0;10;5M is a left press at row 4,
            // col 9.
            const bool valid = !malformed && (c == 'M' || c == 'm') && count == 2 && digits > 0 && numbers[1] > 0 &&
                               numbers[2] > 0;
            if (!valid) return {Status::Invalid, i + 1, false, {}};
            return {Status::Complete, i + 1, false, reportOf(numbers[0], numbers[1], numbers[2], c == 'm')};
        } else {
            return {Status::Invalid, i, false, {}};   // no part of a report: the next key begins
        }
    }
    return {};
}
