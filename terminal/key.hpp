// A whole key as the terminal layer hands it over: an ordinary character, or an extended
// key with its PC prefix (0, or 0xE0 for the separate cursor block) and PC scan code.
#pragma once
#include <string_view>

struct Key {
    int prefix = -1;   // -1: ordinary character in code; 0 or 0xE0: extended key
    int code = 0;      // Unicode code point, or the scan code of an extended key
};
constexpr bool operator==(const Key& a, const Key& b) { return a.prefix == b.prefix && a.code == b.code; }

// PC scan codes of the extended keys the program knows.
namespace scan {
constexpr int F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41,
              F8 = 0x42, F9 = 0x43, F10 = 0x44, F11 = 0x85, F12 = 0x86;
constexpr int Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B, Right = 0x4D, End = 0x4F,
              Down = 0x50, PgDn = 0x51, Ins = 0x52, Del = 0x53;
constexpr int CtrlLeft = 0x73, CtrlRight = 0x74, CtrlEnd = 0x75, CtrlPgDn = 0x76,
              CtrlHome = 0x77, CtrlPgUp = 0x84, CtrlUp = 0x8D, CtrlDown = 0x91, CtrlDel = 0x93;
constexpr int AltUp = 0x98, AltDown = 0xA0, AltDel = 0xA3;
}  // namespace scan

// Scan code of Alt plus a letter of the US layout ('x' or 'X' -> 0x2D); -1 for other characters.
constexpr int altLetterScanCode(char32_t letter)
{
    // Letters in the order of their scan codes, row by row of the PC keyboard.
    constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    constexpr int rowStart[] = {0x10, 0x1E, 0x2C};
    const char32_t lower = (letter >= U'A' && letter <= U'Z') ? letter + 32 : letter;
    for (int r = 0; r < 3; ++r)
        for (size_t i = 0; i < rows[r].size(); ++i)
            if (static_cast<char32_t>(rows[r][i]) == lower) return rowStart[r] + static_cast<int>(i);
    return -1;
}

// Key names of scripts and tests: "<Down>", "<F2>", "<A-x>", "<C-PgUp>", "<Enter>", "<Esc>",
// "<BS>", "<Tab>"; returns false for an unknown name. Name without the angle brackets.
bool keyFromName(std::string_view name, Key& key);
