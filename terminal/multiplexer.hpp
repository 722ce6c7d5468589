// The terminal multiplexer the program runs in, and what that changes: a multiplexer says so in
// $STY (GNU screen) or $TMUX (tmux), whatever TERM its user set inside it.
#pragma once
#include "terminal/terminal_output.hpp"

enum class Multiplexer { None, Tmux, Screen };

// GNU screen where $STY is set (also around a tmux inside it, whose output it draws) or TERM is
// one of screen's own "screen.<outer>" names; tmux where $TMUX is set; None otherwise. Null or
// empty strings count as unset.
Multiplexer multiplexerOf(const char* sty, const char* tmux, const char* term);
Multiplexer multiplexerOfEnvironment(const char* term);

// Takes out of the strings what the multiplexer does not do of what the terminfo of its TERM
// promises: GNU screen repeats no character (rep) and erases in the terminal's own colours,
// not the background in force (bce), unless its user turned bce on.
void fitOutputToMultiplexer(OutputStrings& strings, Multiplexer multiplexer);

// Whether mouse reports are asked for unless the user asks for them: not under GNU screen,
// which, while a window reports the mouse, keeps a lone Esc until the next key comes.
bool mouseByDefault(Multiplexer multiplexer);
