/*
 * Loads a terminfo entry, reads one number and frees it, so later terminfo calls need their own
 * setup.
 */
#include "terminal/terminal_colors.hpp"

#include <curses.h>
#include <term.h>
#include <unistd.h>

int terminalColorCount()
{
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return 8;
    const int colors = tigetnum(const_cast<char*>("colors"));
    del_curterm(cur_term);
    return colors > 0 ? colors : 8;
}
