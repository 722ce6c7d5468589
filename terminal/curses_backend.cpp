// The renderer and key reader on a real terminal. What it sends to the terminal, and why:
//
//   smcup / rmcup        (ncurses, at open and close) the alternate screen, so the shell's
//                        screen comes back as it was
//   one write an update  the renderer's own (terminal_output): every update is composed in one
//                        buffer against what the terminal is known to be in (cursor, colours,
//                        character set) and written with one call; ncurses writes only at resume
//                        and at endwin, never during an update. What ncurses sends at open is
//                        taken from its descriptor and goes out with the modes and the first
//                        frame: from the start to the first frame the terminal gets one write
//   cup, hpa, vpa, CR, cuf/cub/cuu/cud   the shortest move terminfo offers, or the unchanged
//                        cells in between written again when that is shorter
//   setaf + setab        one SGR sequence for a colour pair (CSI 97;45 m), only where the colours
//                        change, bold for bright foregrounds on terminals of fewer than 16
//                        colours; never a reset at the end of an update
//   smacs / rmacs        line and frame characters through the terminal's line-drawing set where
//                        the locale is not UTF-8, rmacs only when the set in force is not known
//   el                   a run of blanks of one colour to the end of a row, where the terminal
//                        fills with the colours in force (bce)
//   ich / dch            where the rest of a row moves by a cell or two (a typed character, a
//                        Backspace), CSI @ for one; the cells freed count as blanks in the colours
//                        in force where the terminal has bce
//   csr + ind / ri       a band of rows scrolled by the program is scrolled by the terminal (SU / SD,
//                        CSI S / CSI T, where indn / rin are those: they need no move); the lines
//                        it frees get no colour of their own, the rows drawn next fill them
//   sc ... rc            the cursor brought back from the counter or the status line where that is
//                        shorter than a move (DECSC / DECRC, which take the colours back too); the
//                        place saved is remembered, so a later update goes back there by rc alone
//   rep                  a run of one printable ASCII character: the character, then CSI n b;
//                        never after line drawing, a wide or combining character or anything
//                        past U+007E, which terminals inside multiplexers do not repeat
//   under GNU screen     ($STY, whatever TERM says inside) neither rep nor bce: screen repeats
//                        nothing and erases in its own colours (terminal/multiplexer)
//   under rxvt-unicode   ($COLORTERM rxvt..., outside a multiplexer) no rep, which it lacks
//                        whatever TERM says (terminal/terminal_family)
//   the rows' order      the rows of a key's update (up to four) in the order of fewest bytes
//   clear                the screen in light grey on black before a whole redraw
//   rmacs, sgr0, cnorm   when the terminal is handed back (an outside program, a stop, the end)
//   clear, text          on handing the terminal to an outside program: the normal screen shows
//                        the grid's rows above the cursor (banner, command line), the cursor
//                        below them, so the program's output follows as on the PC's console
//   civis / cnorm / cvvis  cursor hidden; visible (underline) and very visible (block) where
//                        the terminal cannot choose a shape
//   Ss  (CSI n SP q)     steady underline for insert mode, steady block for overwrite mode;
//                        Se (or CSI 0 SP q) at the end
//   CSI ? 2004 h / l     bracketed paste while the program runs, so pasted text arrives as
//                        characters and cannot act as commands
//   CSI ? 1000 h, CSI ? 1006 h   mouse reports in xterm's SGR form while the program runs, on
//                        terminals whose terminfo has kmous and whose TERM is of the xterm
//                        family (the Linux console's reports belong to gpm); off with the
//                        other modes, and never when the user said /N
//   CSI ? 1036 s, h / r  xterm's meta-sends-escape saved and set while the program runs, then
//                        restored to the user's own setting: Alt-x arrives as ESC x, never as
//                        a character with the high bit set (xterm's eightBitInput default),
//                        which would be typed; ncurses' meta(), which sends smm (CSI ? 1034 h,
//                        eightBitInput on), is never called
//   CSI 8 ; r ; c t      xterm's window resize request, only when the terminal is smaller
//                        than the program asks for; a window so raised is asked for its old
//                        size when the program gives it back
//
// An update is sent only when no key is waiting (inputPending), so a paste or keys typed ahead
// cost one update at the end of the burst. On SIGTSTP the modes above are undone and curses
// mode left as for an outside program, and the screen is drawn whole on SIGCONT. After anything
// else that reaches the terminal (an outside program, a stop, a resize, the size notice, the
// modes) the renderer forgets what it knew of the terminal's state and sets it anew; ncurses' own
// SIGTSTP handler, which would leave bracketed paste and the cursor shape on, is never installed
// (it only takes a SIGTSTP nobody else handles).
//
// Nothing read from a file reaches the terminal as a control character or an escape sequence:
// every cell is drawn from a printable character (control characters as their CP437 glyphs,
// everything unprintable as U+FFFD). Where the locale is not UTF-8, a character its set holds
// is drawn as itself, line drawing goes through smacs, the rest is '?'.
//
// On a terminal of fewer than 8 colours cells are drawn in reverse video and bold, after the
// attribute map the program gave for that case (setColourlessAttributes). Keypad transmit mode stays off; keys are decoded from
// the raw bytes (terminal/key_decoder).
#include "terminal/curses_backend.hpp"

#include <algorithm>
#include <cstdlib>
#include "terminal/cell_encoding.hpp"
#include "terminal/locale_chars.hpp"
#include "terminal/signal_events.hpp"
#include "terminal/size_notice.hpp"
#include "terminal/terminal_family.hpp"

std::unique_ptr<CursesBackend> CursesBackend::open(int inFd, int outFd, std::string& error)
{
    std::unique_ptr<CursesBackend> backend(new CursesBackend);
    if (backend->start(inFd, outFd)) return backend;
    const char* term = std::getenv("TERM");
    error = std::string("the terminal type \"") + (term ? term : "") + "\" is not known or cannot place the cursor";
    return nullptr;
}

CursesBackend::~CursesBackend() { close(); }

bool CursesBackend::start(int inFd, int outFd)
{
    outFd_ = outFd;
    keys_.setDescriptor(inFd);
    if (!session_.open(inFd, outFd)) return false;
    state_ = State::Active;
    // The C locale holds ASCII alone: there the bytes of a UTF-8 terminal stay typeable.
    keys_.decoder().localeCharacters = !localeIsUtf8() && localeHasEightBitCharacters();
    colours_.terminalColours = session_.colours();
    learnTerminal(std::getenv("TERM"));
    // ncurses' opening (alternate screen, scroll region, keypad off, clear) goes out with the
    // modes and the first frame, in one write.
    opening_ = true;
    renderer_->output().raw(session_.openingBytes(outFd_));
    sendModes(true);
    return true;
}

// The output strings, the held modes, the key strings and the reset for a fatal end, from terminfo.
void CursesBackend::learnTerminal(const char* term)
{
    strings_ = readOutputStrings(session_.translatesNewline(outFd_));
    multiplexer_ = multiplexerOfEnvironment(term);
    fitOutputToMultiplexer(strings_, multiplexer_);
    if (multiplexer_ == Multiplexer::None) fitOutputToTerminal(strings_, terminalFamilyOfEnvironment());
    modes_ = heldModesOf(term);
    emergencyReset_ = emergencyResetOf(modes_, strings_);
    clearScreen_ = strings_.clear.empty() ? "\x1b[H\x1b[2J" : strings_.clear;
    lineDrawingSet_ = session_.lineDrawing();
    const CellEncoding encoding{localeIsUtf8(), !strings_.smacs.empty(), &lineDrawingSet_};
    renderer_ = std::make_unique<FrameRenderer>(strings_, encoding, modes_.cursorStyle);
    renderer_->setColours(colours_.colours(), colours_.colourless);
    keys_.learnKeys(session_.eraseChar());   // the tty's erase character is Backspace too
}

void CursesBackend::present(ScreenGrid& grid)
{
    if (state_ != State::Active) return;
    presented_ = &grid;
    if (belowGridSize(session_.size())) {
        grid.pendingScrolls.clear();
        showSizeNotice();
        return;
    }
    const bool repaint = noticeShown_ || !renderer_->holds(grid.rows, session_.size().cols);
    if (repaint) startFullRepaint(grid.rows);
    else if (!scrollsDrawn_) renderer_->replayScrolls(grid.pendingScrolls, session_.size());
    scrollsDrawn_ = false;
    grid.pendingScrolls.clear();
    draw(grid);
}

// One write: the frame's rows, then the cursor, and the status request when one is due.
void CursesBackend::draw(const ScreenGrid& grid)
{
    renderer_->draw(grid, session_.size());
    TerminalOutput& out = renderer_->output();
    out.raw(std::string(keys_.statusRequestFor(out.bytes().size())));
    flushOutput();
}

void CursesBackend::startFullRepaint(int rows)
{
    noticeShown_ = false;
    renderer_->startFullRepaint(rows, session_.size());
}

// Bytes of the terminal's modes go straight to the terminal between updates, and with the
// first frame before it; what the renderer knew of the terminal is not taken on trust after them.
void CursesBackend::sendRaw(const std::string& bytes)
{
    renderer_->output().raw(bytes);
    if (!opening_) flushOutput();
    renderer_->output().forget();
}

void CursesBackend::flushOutput()
{
    renderer_->output().flush(outFd_);
    opening_ = false;
}

void CursesBackend::showSizeNotice()
{
    if (!noticeShown_) writeSizeNotice(renderer_->output(), renderer_->penFor(7), session_.size());
    noticeShown_ = true;
    renderer_->showCursor(CursorShape::Hidden);
    flushOutput();
}

// The modes the program holds while it owns the terminal: bracketed paste, meta sends escape,
// mouse, cursor shape. Taken, they go out with the next update; left, the terminal gets its own
// colours, character set and cursor back at once, before ncurses leaves.
void CursesBackend::sendModes(bool on)
{
    std::string bytes = (on ? std::string() : handBackBytes(strings_)) + heldModeBytes(modes_, on);
    const bool mouse = on && mouseAllowed();
    if (mouse != mouseOn_) bytes += mouseModeBytes(mouse);
    mouseOn_ = mouse;
    if (!on && renderer_->cursorStyleSent()) bytes += modes_.cursorStyleReset;
    renderer_->forgetCursor(on);
    renderer_->output().raw(bytes);
    if (!on) flushOutput();
    renderer_->output().forget();
    renderer_->forgetScreen();   // drawn whole when the program has the terminal again
}

void CursesBackend::sendMouseMode(bool on)
{
    on = on && mouseAllowed();
    if (on == mouseOn_) return;
    sendRaw(mouseModeBytes(on));
    mouseOn_ = on;
}

bool CursesBackend::mouseAllowed() const
{
    return mouseWanted_ && modes_.mouseSupported && (mouseByDefault(multiplexer_) || mouseUnderScreen_);
}

void CursesBackend::reportMouse(bool on)
{
    mouseWanted_ = on;
    if (state_ == State::Active) sendMouseMode(true);
}

VioMode CursesBackend::terminalSize() { return session_.windowSize(outFd_); }

// A request to raise the window keeps what is already large enough. One that makes it smaller
// is sent only for a window the program raised itself: the user's own window size is left
// alone, and a window whose raise was not granted already has the size asked for.
void CursesBackend::requestTerminalSize(int rows, int cols)
{
    const VioMode now = terminalSize();
    if (state_ != State::Active || (now.rows == rows && now.cols == cols)) return;
    const bool raise = now.rows < rows || now.cols < cols;
    if (raise) {
        rows = std::max(rows, now.rows);
        cols = std::max(cols, now.cols);
        raisedWindow_ = true;
    } else if (!raisedWindow_) {
        return;
    }
    sendRaw("\x1b[8;" + std::to_string(rows) + ";" + std::to_string(cols) + "t");
}

void CursesBackend::setColourlessAttributes(const AttributeMap& map)
{
    if (map == colours_.colourless) return;
    colours_.colourless = map;
    renderer_->setColours(colours_.colours(), colours_.colourless);
    if (colours_.colours() == 0) renderer_->forgetScreen();   // drawn anew at the next present
}

void CursesBackend::drawWithoutColours(bool on)
{
    const int before = colours_.colours();
    colours_.withoutColours = on;
    if (colours_.colours() == before) return;
    renderer_->setColours(colours_.colours(), colours_.colourless);
    renderer_->forgetScreen();   // drawn anew at the next present
}

void CursesBackend::applyWindowSize()
{
    session_.resize(terminalSize());
    renderer_->forgetScreen();   // what a terminal keeps across a resize is its own business: draw all
    renderer_->output().forget();
    noticeShown_ = false;
}

// SIGTSTP from outside: the shell gets its terminal as it expects it while the program is
// stopped (normal screen, cursor shown, paste and line modes as they were), and the whole
// screen is drawn again when the program is continued.
void CursesBackend::stopForShell()
{
    const bool active = state_ == State::Active;
    if (active) {
        sendModes(false);
        session_.leave();
    }
    stopUntilContinued();
    if (!active) return;
    state_ = State::Suspended;
    resume();
}

// The alternate screen would hide what the program wrote for the outside program to follow,
// so the normal screen gets it, as the PC's console had it.
void CursesBackend::suspend()
{
    if (state_ != State::Active) return;
    keys_.awaitAnswerInFlight();
    sendModes(false);
    session_.leave();
    state_ = State::Suspended;
    std::string out = clearScreen_;
    const int above = presented_ ? std::min(presented_->cursorRow, presented_->rows) : 0;
    for (int r = 0; r < above; ++r)
        out += plainRow(*presented_, r, session_.size().cols, renderer_->cellEncoding(), strings_.smacs, strings_.rmacs) + "\r\n";
    sendRaw(out);
}

void CursesBackend::resume()
{
    if (state_ != State::Suspended) return;
    state_ = State::Active;
    const VioMode size = terminalSize();
    const VioMode held = session_.size();
    if (size.rows != held.rows || size.cols != held.cols) keys_.markResizePending();   // resized while away
    session_.reenter();
    sendModes(true);
    // The screen as last presented, whole, at once: a stopped program continued gets no key
    // that would make it present.
    if (!presented_ || keys_.resizePending()) return;
    if (belowGridSize(session_.size())) {
        showSizeNotice();
        return;
    }
    startFullRepaint(presented_->rows);
    draw(*presented_);
    scrollsDrawn_ = true;
}

void CursesBackend::close()
{
    if (state_ == State::Closed) return;
    if (state_ == State::Active) {
        keys_.awaitAnswerInFlight();
        sendModes(false);
    }
    session_.close();
    state_ = State::Closed;
}
