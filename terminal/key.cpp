/*
 * Turns a key's name into its prefix and code: first by a table of fixed names, then as Alt with
 * one letter, whose scan code altLetterScanCode computes. Fixed names match exactly, case
 * included, and key is written only on success, so the caller's value survives an unknown name.
 */
#include "terminal/key.hpp"

#include <array>
#include <utility>

bool keyFromName(std::string_view name, Key& key)
{
    struct Named { std::string_view name; Key key; };
    static constexpr int E0 = 0xE0;
    static const Named table[] = {
        {"Enter", {-1, 13}}, {"Esc", {-1, 27}}, {"BS", {-1, 8}}, {"Tab", {-1, 9}},
        {"Up", {E0, scan::Up}}, {"Down", {E0, scan::Down}}, {"Left", {E0, scan::Left}},
        {"Right", {E0, scan::Right}}, {"Home", {E0, scan::Home}}, {"End", {E0, scan::End}},
        {"PgUp", {E0, scan::PgUp}}, {"PgDn", {E0, scan::PgDn}}, {"Ins", {E0, scan::Ins}},
        {"Del", {E0, scan::Del}}, {"C-Left", {E0, scan::CtrlLeft}},
        {"C-Right", {E0, scan::CtrlRight}}, {"C-Home", {E0, scan::CtrlHome}},
        {"C-End", {E0, scan::CtrlEnd}}, {"C-PgUp", {E0, scan::CtrlPgUp}},
        {"C-PgDn", {E0, scan::CtrlPgDn}}, {"C-Up", {E0, scan::CtrlUp}},
        {"C-Down", {E0, scan::CtrlDown}}, {"C-Del", {E0, scan::CtrlDel}},
        {"A-Up", {0, scan::AltUp}}, {"A-Down", {0, scan::AltDown}}, {"A-Del", {0, scan::AltDel}},
        {"F1", {0, scan::F1}}, {"F2", {0, scan::F2}}, {"F3", {0, scan::F3}}, {"F4", {0, scan::F4}},
        {"F5", {0, scan::F5}}, {"F6", {0, scan::F6}}, {"F7", {0, scan::F7}}, {"F8", {0, scan::F8}},
        {"F9", {0, scan::F9}}, {"F10", {0, scan::F10}}, {"F11", {0, scan::F11}},
        {"F12", {0, scan::F12}},
    };
    for (const auto& n : table)
        if (n.name == name) { key = n.key; return true; }
    // A-x and A-X both give {0, 0x2D}: x is second in the letter row that starts at 0x2C. Longer
    // names such as A-Up were found in the table; A-1 holds no letter and fails.
    if (name.size() == 3 && name.substr(0, 2) == "A-") {
        const int code = altLetterScanCode(static_cast<unsigned char>(name[2]));
        if (code < 0) return false;
        key = {0, code};
        return true;
    }
    return false;
}
