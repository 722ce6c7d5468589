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
#define NCURSES_WIDECHAR 1
#include "terminal/curses_backend.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <clocale>
#include <cstring>
#include <curses.h>
#include <fcntl.h>
#include <functional>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include "terminal/cell_encoding.hpp"
#include "terminal/frame_renderer.hpp"
#include "terminal/pc_keys.hpp"
#include "terminal/locale_chars.hpp"
#include "terminal/multiplexer.hpp"
#include "terminal/terminfo_keys.hpp"
#include "terminal/terminfo_strings.hpp"
#include "terminal/signal_events.hpp"
#include "terminal/terminal_family.hpp"
#include "terminal/size_notice.hpp"

namespace {

constexpr int kGridColumns = 80;   // the least the grid has; the wide layout has more
constexpr int kEscPauseMs = 25;
constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1000l";
constexpr const char* kMetaModeSaveAndSet = "\x1b[?1036s\x1b[?1036h";   // XTSAVE, then DECSET
constexpr const char* kMetaModeRestore = "\x1b[?1036r";                  // XTRESTORE


static_assert(kMarksPerCell + 1 == CCHARW_MAX, "a cell sends what ncurses would hold of it");

// What acs_map says of each ACS letter once ncurses has read the terminal's acsc.
LineDrawingSet lineDrawingOfTerminal()
{
    LineDrawingSet set;
    for (int i = 0; i < 128; ++i) {
        const chtype ch = NCURSES_ACS(i);
        set.byte[static_cast<size_t>(i)] = static_cast<char>(ch & A_CHARTEXT);
        set.inSet[static_cast<size_t>(i)] = (ch & A_ALTCHARSET) != 0;
    }
    return set;
}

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

// Terminals that take CSI ? 2004 h although their terminfo entry does not name it.
bool looksXtermLike(const char* term)
{
    if (!term) return false;
    static constexpr const char* families[] = {"xterm", "screen", "tmux", "rxvt", "alacritty", "foot",
                                               "kitty", "st-", "wezterm", "vte", "gnome", "konsole", "putty"};
    for (const char* f : families)
        if (std::strncmp(term, f, std::strlen(f)) == 0) return true;
    return false;
}

}  // namespace

std::unique_ptr<CursesBackend> CursesBackend::open(int inFd, int outFd, std::string& error)
{
    std::unique_ptr<CursesBackend> backend(new CursesBackend);
    if (!backend->start(inFd, outFd, error)) return nullptr;
    return backend;
}

CursesBackend::~CursesBackend() { close(); }

bool CursesBackend::start(int inFd, int outFd, std::string& error)
{
    const char* term = std::getenv("TERM");
    inFd_ = inFd;
    outFd_ = outFd;
    reader_.setDescriptor(inFd);
    // Own descriptors for ncurses' streams, so closing them leaves 0 and 1 open.
    in_ = fdopen(dup(inFd), "r");
    out_ = fdopen(dup(outFd), "w");
    use_env(FALSE);      // the tty's size, not $LINES and $COLUMNS from a shell
    use_tioctl(TRUE);
    screen_ = in_ && out_ ? newterm(nullptr, out_, in_) : nullptr;
    if (!screen_ || !terminfoString("cup")) {
        error = std::string("the terminal type \"") + (term ? term : "") + "\" is not known or cannot place the cursor";
        if (screen_) {
            endwin();
            delscreen(screen_);
            screen_ = nullptr;
        }
        if (in_) std::fclose(in_);
        if (out_) std::fclose(out_);
        in_ = out_ = nullptr;
        return false;
    }
    state_ = State::Active;
    setInputAndOutputModes();
    learnTerminal(term);
    // ncurses' opening (alternate screen, scroll region, keypad off, clear) goes out with the
    // modes and the first frame, in one write.
    opening_ = true;
    renderer_->output().raw(cursesOutputOf(fileno(out_), outFd_, [] {
        keypad(stdscr, FALSE);
        erase();
        refresh();
    }));
    sendModes(true);
    return true;
}

void CursesBackend::setInputAndOutputModes()
{
    raw();          // Ctrl-C, Ctrl-S, Ctrl-Z arrive as characters
    noecho();
    nonl();         // Enter arrives as CR
    intrflush(stdscr, FALSE);
    idlok(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    typeahead(-1);  // an update is never cut short by typed keys: the shadow must stay true
    utf8_ = localeIsUtf8();
    // The C locale holds ASCII alone: there the bytes of a UTF-8 terminal stay typeable.
    reader_.decoder.localeCharacters = !utf8_ && localeHasEightBitCharacters();
    startColors();
}

// Cursor shapes, bracketed paste, the output strings, the key strings and the reset for a fatal end, from terminfo.
void CursesBackend::learnTerminal(const char* term)
{
    termios modes {};
    const bool translatesNewline = tcgetattr(outFd_, &modes) != 0 || ((modes.c_oflag & OPOST) && (modes.c_oflag & ONLCR));
    strings_ = readOutputStrings(translatesNewline);
    multiplexer_ = multiplexerOfEnvironment(term);
    fitOutputToMultiplexer(strings_, multiplexer_);
    if (multiplexer_ == Multiplexer::None) fitOutputToTerminal(strings_, terminalFamilyOfEnvironment());
    cursorStyle_ = terminfoString("Ss");
    const char* styleReset = terminfoString("Se");
    cursorStyleReset_ = styleReset ? withoutPadding(styleReset) : "\x1b[0 q";
    bracketedPaste_ = terminfoString("BE") || looksXtermLike(term);
    mouseSupported_ = terminfoString("kmous") && looksXtermLike(term);
    metaSendsEscape_ = looksXtermLike(term);
    eraseChar_ = erasechar();   // the tty's erase character is Backspace too
    emergencyReset_ += strings_.sgr0 + strings_.cnorm;
    if (cursorStyle_) emergencyReset_ += cursorStyleReset_;
    if (bracketedPaste_) emergencyReset_ += "\x1b[?2004l";
    if (mouseSupported_) emergencyReset_ += kMouseOff;
    if (metaSendsEscape_) emergencyReset_ += kMetaModeRestore;
    const char* rmcup = terminfoString("rmcup");
    emergencyReset_ += rmcup ? withoutPadding(rmcup) : "\r\n";
    clearScreen_ = strings_.clear.empty() ? "\x1b[H\x1b[2J" : strings_.clear;
    enterLineDrawing_ = strings_.smacs;
    leaveLineDrawing_ = strings_.rmacs;
    lineDrawingSet_ = lineDrawingOfTerminal();
    renderer_ = std::make_unique<FrameRenderer>(strings_, CellEncoding{utf8_, !strings_.smacs.empty(), &lineDrawingSet_},
                                                cursorStyle_);
    renderer_->setColours(colors_, colourless_);
    learnKeys();
}

// Learnt at start, before the table's allocations: learnt at the first key instead, the trie
// sits among the freed blocks a save would reuse (100,000 entries: 2 MiB more at F2).
void CursesBackend::learnKeys()
{
    KeyTable keys = xtermKeyTable();
    addTerminfoKeys(keys);
    if ((eraseChar_ > 0 && eraseChar_ < 0x20 && eraseChar_ != '\r' && eraseChar_ != '\n' && eraseChar_ != '\x1b') ||
        eraseChar_ == 0x7F)
        keys.insert(keys.begin(), {std::string(1, eraseChar_), pc::kBackspaceKey});
    reader_.decoder.keys = keyTrie(keys);
}

// Black and the other colours in the terminal's palette as the PC shows them; blank areas
// (columns past 80, the cleared screen) are light grey on black, as on the PC.
void CursesBackend::startColors()
{
    if (!has_colors() || tigetnum("colors") < 8) return;
    colors_ = terminalColors_ = tigetnum("colors") >= 16 ? 16 : 8;
}

void CursesBackend::present(ScreenGrid& grid)
{
    if (state_ != State::Active) return;
    presented_ = &grid;
    if (tooSmall()) {
        grid.pendingScrolls.clear();
        showSizeNotice();
        return;
    }
    const bool repaint = noticeShown_ || !renderer_->holds(grid.rows, COLS);
    if (repaint) startFullRepaint(grid.rows);
    else if (!scrollsDrawn_) renderer_->replayScrolls(grid.pendingScrolls, cursesSize());
    scrollsDrawn_ = false;
    grid.pendingScrolls.clear();
    draw(grid);
}

// One write: the frame's rows, then the cursor.
void CursesBackend::draw(const ScreenGrid& grid)
{
    renderer_->draw(grid, cursesSize());
    flushOutput();
}

void CursesBackend::startFullRepaint(int rows)
{
    noticeShown_ = false;
    renderer_->startFullRepaint(rows, cursesSize());
}

// The size ncurses holds the screen at (LINES and COLS), which follows the terminal's after
// each resize that was taken.
VioMode CursesBackend::cursesSize() const { return {COLS, LINES}; }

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

bool CursesBackend::tooSmall() const { return LINES < 25 || COLS < kGridColumns; }

// A key typed just after the window grew back belongs to the screen it will act on, even
// when the resize signal has not been taken yet.
CursesBackend::UnderNotice CursesBackend::keyUnderNotice()
{
    if (!tooSmall()) return UnderNotice::No;
    const VioMode now = terminalSize();
    if (now.rows < 25 || now.cols < kGridColumns) return UnderNotice::Drop;
    resizePending_ = true;
    return UnderNotice::ResizeFirst;
}

void CursesBackend::showSizeNotice()
{
    TerminalOutput& out = renderer_->output();
    if (!noticeShown_) {
        out.forget();
        out.setPen(renderer_->penFor(7));
        out.setLineDrawing(false);
        out.clearScreen();
        // Wrapped rather than cut, each line centred, the block in the middle of the window.
        const std::vector<std::string> lines = sizeNoticeLines(COLS);
        const int count = std::min(static_cast<int>(lines.size()), LINES);
        const int top = (LINES - count + 1) / 2;
        for (int i = 0; i < count; ++i) {
            const int length = static_cast<int>(lines[i].size());
            out.moveTo(top + i, (COLS - length) / 2);
            out.text(lines[i], length, COLS);
        }
        noticeShown_ = true;
    }
    renderer_->showCursor(CursorShape::Hidden);
    flushOutput();
}

// The modes the program holds while it owns the terminal: bracketed paste, meta sends escape,
// mouse, cursor shape. Taken, they go out with the next update; left, the terminal gets its own
// colours, character set and cursor back at once, before ncurses leaves.
void CursesBackend::sendModes(bool on)
{
    // sgr0 often holds rmacs (xterm's ESC ( B): then once is enough.
    const bool sgr0SetsCharset = !strings_.rmacs.empty() && strings_.sgr0.find(strings_.rmacs) != std::string::npos;
    std::string bytes = on ? std::string() : (sgr0SetsCharset ? "" : strings_.rmacs) + strings_.sgr0 + strings_.cnorm;
    if (bracketedPaste_) bytes += on ? "\x1b[?2004h" : "\x1b[?2004l";
    if (metaSendsEscape_) bytes += on ? kMetaModeSaveAndSet : kMetaModeRestore;
    const bool mouse = on && mouseAllowed();
    if (mouse != mouseOn_) bytes += mouse ? kMouseOn : kMouseOff;
    mouseOn_ = mouse;
    if (!on && renderer_->cursorStyleSent()) bytes += cursorStyleReset_;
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
    sendRaw(on ? kMouseOn : kMouseOff);
    mouseOn_ = on;
}

bool CursesBackend::mouseAllowed() const
{
    return mouseWanted_ && mouseSupported_ && (mouseByDefault(multiplexer_) || mouseUnderScreen_);
}

void CursesBackend::reportMouse(bool on)
{
    mouseWanted_ = on;
    if (state_ == State::Active) sendMouseMode(true);
}

VioMode CursesBackend::terminalSize()
{
    struct winsize ws {};
    if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) return {ws.ws_col, ws.ws_row};
    return {COLS, LINES};
}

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
    if (map == colourless_) return;
    colourless_ = map;
    renderer_->setColours(colors_, colourless_);
    if (colors_ == 0) renderer_->forgetScreen();   // drawn anew at the next present
}

void CursesBackend::drawWithoutColours(bool on)
{
    const int colors = on ? 0 : terminalColors_;
    if (colors == colors_) return;
    colors_ = colors;
    renderer_->setColours(colors_, colourless_);
    renderer_->forgetScreen();   // drawn anew at the next present
}

void CursesBackend::applyTerminalSize()
{
    const VioMode size = terminalSize();
    if (size.rows != LINES || size.cols != COLS) resizeterm(size.rows, size.cols);
    renderer_->forgetScreen();   // what a terminal keeps across a resize is its own business: draw all
    renderer_->output().forget();
    noticeShown_ = false;
    clearok(curscr, TRUE);
}

InputEvent CursesBackend::terminate(int signal)
{
    InputEvent event;
    event.kind = InputEvent::Kind::Terminate;
    event.signal = signal;
    return event;
}

// A termination, the terminal gone or a resize; a stop from outside is carried out here.
std::optional<InputEvent> CursesBackend::signalledEvent()
{
    if (const int sig = terminationSignal()) return terminate(sig);
    if (reader_.terminalGone()) return terminate(0);
    if (takeStopSignal()) stopForShell();
    if (takeResizeSignal() || resizePending_) {
        resizePending_ = false;
        applyTerminalSize();
        return InputEvent{InputEvent::Kind::Resize, {}, 0, {}};
    }
    return std::nullopt;
}

InputEvent CursesBackend::waitInput()
{
    for (;;) {
        if (const std::optional<InputEvent> event = signalledEvent()) return *event;
        const DecodedKey d = reader_.front(escTimedOut_);
        escTimedOut_ = false;
        if (d.status == DecodedKey::Status::Complete) {
            if (const std::optional<InputEvent> event = takeKey(d)) return *event;
            continue;
        }
        const int waitMs = reader_.holdsPartOfAKey() ? kEscPauseMs : -1;   // an Esc or a cut-off sequence
        if (reader_.wait(waitMs, {}) == InputReader::Woke::Timeout) escTimedOut_ = true;
    }
}

// One read of what has come, then the key in front. Bytes that may start a sequence get the
// Esc pause waitInput gives them, so a lone ESC is the Esc key here too.
std::optional<InputEvent> CursesBackend::pollInput()
{
    for (;;) {
        reader_.wait(0, {});
        if (const std::optional<InputEvent> event = signalledEvent()) return event;
        DecodedKey d = reader_.front(false);
        if (d.status != DecodedKey::Status::Complete && reader_.holdsPartOfAKey()) {
            const bool more = reader_.wait(kEscPauseMs, {true, false}) == InputReader::Woke::Ready && reader_.lastWaitRead();
            d = reader_.front(!more);
        }
        if (d.status != DecodedKey::Status::Complete) return std::nullopt;
        if (const std::optional<InputEvent> event = takeKey(d)) return event;
    }
}

// The decoded key in front taken: its event, or nothing when it is dropped under the size
// notice (or waits for the resize that came first, which is made pending).
std::optional<InputEvent> CursesBackend::takeKey(const DecodedKey& d)
{
    const UnderNotice under = keyUnderNotice();
    if (under == UnderNotice::ResizeFirst) return std::nullopt;
    reader_.consume(d);
    if (under == UnderNotice::Drop && !d.isMouse && leavesUnderNotice(d.key)) return terminate(SIGTERM);
    if (under == UnderNotice::Drop) return std::nullopt;   // nothing else acts unseen under the notice
    return InputReader::eventOf(d);
}

bool CursesBackend::inputPending()
{
    for (;;) {
        const DecodedKey d = reader_.front(false);
        if (d.status == DecodedKey::Status::Complete && keyUnderNotice() == UnderNotice::Drop &&
            (d.isMouse || !leavesUnderNotice(d.key))) {
            reader_.consume(d);   // as waitInput drops it
            continue;
        }
        if (d.status == DecodedKey::Status::Complete) return true;
        if (reader_.wait(0, {true, false}) != InputReader::Woke::Ready || !reader_.lastWaitRead()) return false;
    }
}

// A signal's event or a whole key waiting for waitInput; a stop is carried out here, as
// waitInput would.
bool CursesBackend::eventWaiting()
{
    if (terminationSignal() || reader_.terminalGone() || resizePending_) return true;
    if (takeResizeSignal()) return resizePending_ = true;
    if (takeStopSignal()) stopForShell();
    return reader_.front(false).status == DecodedKey::Status::Complete;
}

// Bytes that decode to nothing (a reply, a motion report) do not end the wait: a present
// put off for them would wait for the next real key.
Readiness CursesBackend::awaitReady(int timeoutMs, bool forOutput)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (eventWaiting()) return Readiness::Input;
        int waitMs = -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return Readiness::Timeout;
            waitMs = static_cast<int>(left);
        }
        const InputReader::Woke woke = reader_.wait(waitMs, {true, true, forOutput ? outFd_ : -1});
        if (woke == InputReader::Woke::Timeout) return Readiness::Timeout;
        if (woke == InputReader::Woke::Output) return Readiness::Output;
    }
}

bool CursesBackend::outputReady()
{
    const InputReader::Woke woke = reader_.wait(0, {false, false, outFd_});
    return woke == InputReader::Woke::Output || woke == InputReader::Woke::Interrupted;   // an error: the write finds it
}

// SIGTSTP from outside: the shell gets its terminal as it expects it while the program is
// stopped (normal screen, cursor shown, paste and line modes as they were), and the whole
// screen is drawn again when the program is continued.
void CursesBackend::stopForShell()
{
    const bool active = state_ == State::Active;
    if (active) {
        sendModes(false);
        endwin();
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
    sendModes(false);
    endwin();
    state_ = State::Suspended;
    std::string out = clearScreen_;
    const int above = presented_ ? std::min(presented_->cursorRow, presented_->rows) : 0;
    for (int r = 0; r < above; ++r) out += plainRow(*presented_, r) + "\r\n";
    sendRaw(out);
}

// A grid row for the normal screen: each cell as the list shows it, trailing blanks dropped,
// line drawing through the terminal's set where the locale is not UTF-8.
std::string CursesBackend::plainRow(const ScreenGrid& grid, int row) const
{
    const int width = std::min(grid.cols, COLS);
    int end = width;
    while (end > 0 && grid.at(row, end - 1).glyph == U" ") --end;
    std::string out;
    bool drawing = false;
    for (int c = 0; c < end; ++c) {
        const Text& glyphText = grid.at(row, c).glyph;
        if (glyphText.empty()) continue;   // the right half of a wide character
        const bool wide = c + 1 < width && grid.at(row, c + 1).glyph.empty();
        const EncodedCell encoded = encodeCell(glyphText, wide ? 2 : 1, renderer_->cellEncoding());
        if (encoded.lineDrawing != drawing) out += encoded.lineDrawing ? enterLineDrawing_ : leaveLineDrawing_;
        drawing = encoded.lineDrawing;
        out += encoded.bytes;
        if (encoded.fillRight) out += ' ';
    }
    return drawing ? out + leaveLineDrawing_ : out;
}

void CursesBackend::resume()
{
    if (state_ != State::Suspended) return;
    state_ = State::Active;
    const VioMode size = terminalSize();
    if (size.rows != LINES || size.cols != COLS) resizePending_ = true;   // resized while away
    clearok(curscr, TRUE);
    refresh();
    sendModes(true);
    // The screen as last presented, whole, at once: a stopped program continued gets no key
    // that would make it present.
    if (!presented_ || resizePending_) return;
    if (tooSmall()) {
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
        sendModes(false);
        endwin();
    }
    delscreen(screen_);
    screen_ = nullptr;
    std::fclose(in_);
    std::fclose(out_);
    in_ = out_ = nullptr;
    state_ = State::Closed;
}
