// The modes the program holds while it owns the terminal, beside ncurses' own: bracketed paste,
// xterm's meta-sends-escape, SGR mouse reports and the cursor's shape; the bytes that take them
// and give them back, and the reset a fatal signal sends when curses cannot be called.
#pragma once
#include <string>
#include "terminal/terminal_output.hpp"

struct HeldModes {
    bool bracketedPaste = false;         // CSI ? 2004: terminfo's BE, or a terminal of the xterm kind
    bool metaSendsEscape = false;        // xterm's mode 1036, saved, set and restored
    bool mouseSupported = false;         // SGR reports when asked: terminfo's kmous, and of the xterm kind
    const char* cursorStyle = nullptr;   // terminfo's Ss, when the terminal has it
    std::string cursorStyleReset;        // Se, or CSI 0 SP q
};

// What terminfo and TERM say of the terminal ncurses set up.
HeldModes heldModesOf(const char* term);

// The bracketed paste and meta modes taken (on) or given back (off), in that order.
std::string heldModeBytes(const HeldModes& modes, bool on);
// Mouse reports in xterm's SGR form asked for, or stopped.
std::string mouseModeBytes(bool on);
// The terminal's own colours, character set and cursor back (rmacs, sgr0, cnorm), rmacs left
// out where sgr0 holds it.
std::string handBackBytes(const OutputStrings& strings);
// Every mode undone and the normal screen back, without curses: for a fatal signal.
std::string emergencyResetOf(const HeldModes& modes, const OutputStrings& strings);
