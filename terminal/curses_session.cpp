#define NCURSES_WIDECHAR 1
#include "terminal/curses_session.hpp"

#include <cerrno>
#include <curses.h>
#include <fcntl.h>
#include <functional>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include "terminal/terminfo_strings.hpp"

namespace {

static_assert(kMarksPerCell + 1 == CCHARW_MAX, "a cell sends what ncurses would hold of it");

// What ncurses writes during calls that only send bytes (no tty modes, no size), taken from
// its descriptor instead of the terminal: the descriptor points at a pipe meanwhile, then at
// the terminal again (terminalFd, of which it is a copy). The tty's modes are set on that
// descriptor too, so nothing that sets them may run inside. The bytes are a few dozen, far
// within a pipe's room.
std::string cursesOutputOf(int cursesFd, int terminalFd, const std::function<void()>& calls)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        calls();   // straight to the terminal, as ncurses does it
        return {};
    }
    const bool redirected = dup2(pipeFds[1], cursesFd) >= 0;
    calls();
    if (redirected) dup2(terminalFd, cursesFd);
    ::close(pipeFds[1]);
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);)
        if (n > 0) bytes.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    return bytes;
}

void setInputAndOutputModes()
{
    raw();          // Ctrl-C, Ctrl-S, Ctrl-Z arrive as characters
    noecho();
    nonl();         // Enter arrives as CR
    intrflush(stdscr, FALSE);
    idlok(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    typeahead(-1);  // an update is never cut short by typed keys: the shadow must stay true
}

}  // namespace

bool CursesSession::open(int inFd, int outFd)
{
    // Own descriptors for ncurses' streams, so closing them leaves 0 and 1 open.
    in_ = fdopen(dup(inFd), "r");
    out_ = fdopen(dup(outFd), "w");
    use_env(FALSE);      // the tty's size, not $LINES and $COLUMNS from a shell
    use_tioctl(TRUE);
    screen_ = in_ && out_ ? newterm(nullptr, out_, in_) : nullptr;
    active_ = screen_ != nullptr;
    if (!screen_ || !terminfoString("cup")) {
        close();
        return false;
    }
    setInputAndOutputModes();
    return true;
}

std::string CursesSession::openingBytes(int outFd)
{
    return cursesOutputOf(fileno(out_), outFd, [] {
        keypad(stdscr, FALSE);
        erase();
        refresh();
    });
}

void CursesSession::leave()
{
    if (!active_) return;
    endwin();
    active_ = false;
}

void CursesSession::reenter()
{
    if (active_ || !screen_) return;
    active_ = true;
    clearok(curscr, TRUE);
    refresh();
}

void CursesSession::close()
{
    leave();
    if (screen_) delscreen(screen_);
    screen_ = nullptr;
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
    in_ = out_ = nullptr;
}

VioMode CursesSession::size() const { return {COLS, LINES}; }

VioMode CursesSession::windowSize(int outFd) const
{
    struct winsize ws {};
    if (ioctl(outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) return {ws.ws_col, ws.ws_row};
    return size();
}

void CursesSession::resize(VioMode size)
{
    if (size.rows != LINES || size.cols != COLS) resizeterm(size.rows, size.cols);
    clearok(curscr, TRUE);
}

int CursesSession::colours() const
{
    if (!has_colors() || tigetnum("colors") < 8) return 0;
    return tigetnum("colors") >= 16 ? 16 : 8;
}

LineDrawingSet CursesSession::lineDrawing() const
{
    LineDrawingSet set;
    for (int i = 0; i < 128; ++i) {
        const chtype ch = NCURSES_ACS(i);
        set.byte[static_cast<size_t>(i)] = static_cast<char>(ch & A_CHARTEXT);
        set.inSet[static_cast<size_t>(i)] = (ch & A_ALTCHARSET) != 0;
    }
    return set;
}

char CursesSession::eraseChar() const { return erasechar(); }

bool CursesSession::translatesNewline(int outFd) const
{
    termios modes {};
    return tcgetattr(outFd, &modes) != 0 || ((modes.c_oflag & OPOST) && (modes.c_oflag & ONLCR));
}
