// Key names of the end-to-end scripts and the bytes xterm sends for them.
//
// A key name is optional modifiers and a base, with or without angle brackets:
//   modifiers  C- (also Ctrl-), A- (also Alt-, M-), S- (also Shift-), in any order
//   bases      Up Down Left Right Home End Ins Del PgUp PgDn F1..F12
//              Enter Esc BS Tab Space, or one printable ASCII character
// Names are case-insensitive except a one-character base ("A-x" and "A-X" differ).
// Aliases: Escape, Return, Backspace, Insert, Delete, PageUp, PageDown.
//
// What xterm sends (modifier parameter m = 1 + Shift 1 + Alt 2 + Ctrl 4):
//   Up Down Right Left Home End   ESC [ A/B/C/D/H/F, ESC O x in application cursor mode
//                                 (DECCKM, which ncurses' keypad mode switches on),
//                                 ESC [ 1;m x with modifiers
//   Ins Del PgUp PgDn             ESC [ 2~ 3~ 5~ 6~, ESC [ n;m ~ with modifiers
//   F1-F4                         ESC O P/Q/R/S, ESC [ 1;m P.. with modifiers
//   F5-F12                        ESC [ 15~ 17~ 18~ 19~ 20~ 21~ 23~ 24~, ESC [ n;m ~
//   Enter Esc BS Tab Space        CR, ESC, DEL (0x7f), HT, SP; Alt puts ESC before; S-Tab ESC [ Z
//   a character                   itself; C- makes the control character (C-c is 3);
//                                 A- puts ESC before (A-x is ESC x)
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The bytes for one key name; empty when the name is not a key.
std::string keySequence(std::string_view keyName, bool applicationCursorKeys = false);

// A key script is text with key names in angle brackets: "abc<Down><F2>"; "<<" is a literal '<'.
struct KeyScriptToken {
    std::string text;           // literal bytes, or the key name without brackets
    bool isKey = false;
};
struct KeyScript {
    std::vector<KeyScriptToken> tokens;
    std::string error;          // empty when the whole script parsed and every key name is known
};
KeyScript parseKeyScript(std::string_view script);
