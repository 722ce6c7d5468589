// ncurses' hold on the terminal: its screen on the two descriptors, the tty modes it sets, the
// size it holds the screen at, and what it read of the terminal (colours, line drawing, the
// erase character). The one file of ncurses' lifecycle (newterm, endwin, resizeterm, delscreen);
// ncurses never writes during an update (terminal/curses_backend).
#pragma once
#include <cstdio>
#include <string>
#include "terminal/cell_encoding.hpp"
#include "terminal/screen_grid.hpp"

struct screen;   // ncurses' SCREEN

class CursesSession {
public:
    CursesSession() = default;
    CursesSession(const CursesSession&) = delete;
    CursesSession& operator=(const CursesSession&) = delete;
    ~CursesSession() { close(); }

    // Curses mode on the terminal, with raw input, no echo, CR for Enter and no typeahead
    // checks; false when terminfo does not know the terminal or it cannot place the cursor.
    bool open(int inFd, int outFd);
    // What ncurses sends at the start (alternate screen, scroll region, keypad off, clear),
    // taken from it instead of written, to go out with the first frame.
    std::string openingBytes(int outFd);
    // Out of curses mode (endwin): the normal screen and the tty modes found at open.
    void leave();
    // Curses mode again after leave; ncurses draws its (empty) screen whole.
    void reenter();
    // Leaves for good and lets the descriptors' copies go; safe more than once.
    void close();

    // The size ncurses holds the screen at (LINES and COLS): the terminal's as of the last
    // resize taken.
    VioMode size() const;
    // The window's size now, which may be ahead of size(); size() when the tty does not say.
    VioMode windowSize(int outFd) const;
    // Takes the terminal's size; ncurses' next refresh draws all.
    void resize(VioMode size);

    // What terminfo gives: 0 (fewer than 8 colours), 8 or 16.
    int colours() const;
    // What acs_map says of each ACS letter once ncurses has read the terminal's acsc.
    LineDrawingSet lineDrawing() const;
    // The tty's erase character as found at open.
    char eraseChar() const;
    // The tty turns the newline it is sent into CR LF.
    bool translatesNewline(int outFd) const;

private:
    struct screen* screen_ = nullptr;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    bool active_ = false;   // in curses mode
};
