/*
 * Turns an SGR mouse report into a cell, button and action. One pass over the bytes gathers the
 * numbers, and reportOf interprets them once the final byte proves valid. No state is kept between
 * calls, so an incomplete report is read again from its start.
 */
#include "terminal/mouse_report.hpp"

#include <array>

namespace {

constexpr size_t kLongestReport = 32;
constexpr int kNumberCeiling = 100'000;

using Action = MouseReport::Action;

// b: the button in bits 0-1, modifiers in bits 2-4, motion 32, wheel 64 (bit 0: down).
MouseReport reportOf(int b, int x, int y, bool released)
{
    MouseReport r;
    r.button = b & 3;
    r.modifiers = b & (4 | 8 | 16);
    r.row = y - 1;
    r.col = x - 1;
    // The highest bit decides first: 65 (64 + 1) is WheelDown, 35 (32 + 3) is Motion with button
    // 3.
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
    std::array<int, 3> numbers{};
    size_t count = 0;
    bool digits = false;
    for (size_t i = 3; i < bytes.size() && i < kLongestReport; ++i) {
        const char c = bytes[i];
        if (c >= '0' && c <= '9') {
            // The ceiling is tested before the digit goes in, so 99999 can still grow to 999999
            // but no further, and int cannot overflow.
            if (count < numbers.size() && numbers[count] < kNumberCeiling) numbers[count] = numbers[count] * 10 + (c - '0');
            digits = true;
        } else if (c == ';') {
            if (!digits) return {DecodedMouse::Status::Invalid, i + 1, {}};
            ++count;
            digits = false;
        } else {
            const bool valid = (c == 'M' || c == 'm') && count == 2 && digits && numbers[1] > 0 && numbers[2] > 0;
            // A bad final byte is dropped with the report; another byte, such as ESC, is left to
            // be decoded next.
            if (!valid) return {DecodedMouse::Status::Invalid, i + (c >= 0x40 && c <= 0x7E ? 1 : 0), {}};
            return {DecodedMouse::Status::Complete, i + 1, reportOf(numbers[0], numbers[1], numbers[2], c == 'm')};
        }
    }
    if (bytes.size() >= kLongestReport) return {DecodedMouse::Status::Invalid, kLongestReport, {}};
    return {};
}
