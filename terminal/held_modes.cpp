/*
 * Works out which extra modes a terminal can take and builds the bytes that set, undo or reset
 * them. heldModesOf asks terminfo and the TERM name; the other functions return strings and send
 * nothing themselves. emergencyResetOf also asks terminfo and allocates, so its string has to be
 * made before a signal arrives, not inside the handler.
 */
#include "terminal/held_modes.hpp"

#include <cstring>
#include "terminal/terminfo_strings.hpp"

namespace {

constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1000l";
// The setting found is saved before it is overwritten, so the restore brings that back instead of
// just switching the mode off.
constexpr const char* kMetaModeSaveAndSet = "\x1b[?1036s\x1b[?1036h";   // XTSAVE, then DECSET
constexpr const char* kMetaModeRestore = "\x1b[?1036r";                  // XTRESTORE

// Terminals that take CSI ? 2004 h although their terminfo entry does not name it.
bool looksXtermLike(const char* term)
{
    if (!term) return false;
    static constexpr const char* families[] = {"xterm", "screen", "tmux", "rxvt", "alacritty", "foot",
                                               "kitty", "st-", "wezterm", "vte", "gnome", "konsole", "putty"};
    // A prefix is enough: xterm-256color matches by xterm, while st- needs its dash, so a bare st
    // does not match.
    for (const char* f : families)
        if (std::strncmp(term, f, std::strlen(f)) == 0) return true;
    return false;
}

}  // namespace

HeldModes heldModesOf(const char* term)
{
    HeldModes modes;
    modes.cursorStyle = terminfoString("Ss");
    const char* styleReset = terminfoString("Se");
    modes.cursorStyleReset = styleReset ? withoutPadding(styleReset) : "\x1b[0 q";
    modes.bracketedPaste = terminfoString("BE") || looksXtermLike(term);
    modes.mouseSupported = terminfoString("kmous") && looksXtermLike(term);
    modes.metaSendsEscape = looksXtermLike(term);
    return modes;
}

std::string heldModeBytes(const HeldModes& modes, bool on)
{
    std::string bytes;
    if (modes.bracketedPaste) bytes += on ? "\x1b[?2004h" : "\x1b[?2004l";
    if (modes.metaSendsEscape) bytes += on ? kMetaModeSaveAndSet : kMetaModeRestore;
    return bytes;
}

std::string mouseModeBytes(bool on) { return on ? kMouseOn : kMouseOff; }

std::string handBackBytes(const OutputStrings& strings)
{
    // sgr0 often holds rmacs (xterm's ESC ( B): then once is enough.
    const bool sgr0SetsCharset = !strings.rmacs.empty() && strings.sgr0.find(strings.rmacs) != std::string::npos;
    return (sgr0SetsCharset ? "" : strings.rmacs) + strings.sgr0 + strings.cnorm;
}

std::string emergencyResetOf(const HeldModes& modes, const OutputStrings& strings)
{
    std::string bytes = strings.sgr0 + strings.cnorm;
    if (modes.cursorStyle) bytes += modes.cursorStyleReset;
    if (modes.bracketedPaste) bytes += "\x1b[?2004l";
    if (modes.mouseSupported) bytes += kMouseOff;
    if (modes.metaSendsEscape) bytes += kMetaModeRestore;
    // Leaving the alternate screen comes last; without rmcup a line break puts what follows on a
    // fresh line.
    const char* rmcup = terminfoString("rmcup");
    return bytes + (rmcup ? withoutPadding(rmcup) : "\r\n");
}
