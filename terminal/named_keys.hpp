// The keys the program's code names, as whole keys: compared with ==, or listed in tables.
#pragma once
#include "terminal/pc_keys.hpp"

namespace keys {

constexpr Key Backspace = pc::kBackspaceKey;
constexpr Key Tab{-1, 9};
constexpr Key Enter = pc::kEnterKey;
constexpr Key Esc{-1, 27};

// Ctrl with a letter: its control character ('Z' or 'z' -> 0x1A).
constexpr Key ctrl(char letter) { return {-1, (letter | 0x20) - 'a' + 1}; }
// Alt with a letter of the US layout: prefix 0 and the letter's scan code.
constexpr Key alt(char letter) { return {0, altLetterScanCode(static_cast<unsigned char>(letter))}; }
// F1 to F12.
constexpr Key F(int n) { return pc::fKey(n).plain; }

// The cursor block, alone and with Ctrl or Alt.
constexpr Key Up = pc::kUp.plain, Down = pc::kDown.plain, Left = pc::kLeft.plain, Right = pc::kRight.plain;
constexpr Key Home = pc::kHome.plain, End = pc::kEnd.plain, PgUp = pc::kPgUp.plain, PgDn = pc::kPgDn.plain;
constexpr Key Ins = pc::kIns.plain, Del = pc::kDel.plain;
constexpr Key CtrlUp = pc::kUp.ctrl, CtrlDown = pc::kDown.ctrl, CtrlLeft = pc::kLeft.ctrl, CtrlRight = pc::kRight.ctrl;
constexpr Key CtrlHome = pc::kHome.ctrl, CtrlEnd = pc::kEnd.ctrl, CtrlPgUp = pc::kPgUp.ctrl, CtrlPgDn = pc::kPgDn.ctrl;
constexpr Key CtrlDel = pc::kDel.ctrl;
constexpr Key AltUp = pc::kUp.alt, AltDown = pc::kDown.alt, AltDel = pc::kDel.alt;

// The numeric keypad gives the cursor block's scan codes after prefix 0: the same key.
constexpr Key cursorBlockOf(Key key) { return key.prefix == 0 ? Key{pc::kCursorBlock, key.code} : key; }

}  // namespace keys
