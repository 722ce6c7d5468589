// The PC keys the terminal layer reads, each with what Shift, Ctrl and Alt make of it, as the
// decoder and terminfo's key names both give them.
#pragma once
#include "terminal/key.hpp"

namespace pc {

constexpr int kCursorBlock = 0xE0;   // the prefix of the separate cursor block
constexpr Key kBackspaceKey{-1, 8};
constexpr Key kEnterKey{-1, 13};
constexpr Key kShiftTab{0, 0x0F};

// A PC key and what Shift, Ctrl and Alt make of it. The PC gives Shift with the cursor keys
// the unshifted code, and Alt with the cursor block the prefix 0.
struct PcKey {
    Key plain, shift, ctrl, alt;
};

constexpr PcKey cursorKey(int plain, int ctrl, int alt)
{
    return {{kCursorBlock, plain}, {kCursorBlock, plain}, {kCursorBlock, ctrl}, {0, alt}};
}

constexpr PcKey functionKey(int plain, int shift, int ctrl, int alt)
{
    return {{0, plain}, {0, shift}, {0, ctrl}, {0, alt}};
}

constexpr PcKey kUp = cursorKey(scan::Up, scan::CtrlUp, scan::AltUp);
constexpr PcKey kDown = cursorKey(scan::Down, scan::CtrlDown, scan::AltDown);
constexpr PcKey kLeft = cursorKey(scan::Left, scan::CtrlLeft, 0x9B);
constexpr PcKey kRight = cursorKey(scan::Right, scan::CtrlRight, 0x9D);
constexpr PcKey kHome = cursorKey(scan::Home, scan::CtrlHome, 0x97);
constexpr PcKey kEnd = cursorKey(scan::End, scan::CtrlEnd, 0x9F);
constexpr PcKey kPgUp = cursorKey(scan::PgUp, scan::CtrlPgUp, 0x99);
constexpr PcKey kPgDn = cursorKey(scan::PgDn, scan::CtrlPgDn, 0xA1);
constexpr PcKey kIns = cursorKey(scan::Ins, 0x92, 0xA2);
constexpr PcKey kDel = cursorKey(scan::Del, scan::CtrlDel, scan::AltDel);

// F1-F10 run in steps of one in each column; F11 and F12 came later and sit elsewhere.
constexpr PcKey fKey(int n)
{
    if (n == 11) return functionKey(scan::F11, 0x87, 0x89, 0x8B);
    if (n == 12) return functionKey(scan::F12, 0x88, 0x8A, 0x8C);
    return functionKey(scan::F1 + n - 1, 0x54 + n - 1, 0x5E + n - 1, 0x68 + n - 1);
}

}  // namespace pc
