// The renderer and key reader on a real terminal. What it sends to the terminal, and why:
//
//   smcup / rmcup        (ncurses, at open and close) the alternate screen, so the shell's
//                        screen comes back as it was
//   cup, el, text, sgr   (ncurses) only the cells that differ from what the terminal shows;
//                        colours as pairs of the PC colours mapped to ANSI, bold for bright
//                        foregrounds on terminals of fewer than 16 colours
//   smacs / rmacs        (ncurses) line and frame characters through the terminal's
//                        line-drawing set where the locale is not UTF-8
//   csr + ind / ri       (ncurses) a band of rows scrolled by the program is scrolled by the
//                        terminal, so a one-line scroll of the list costs one line of output
//   civis / cnorm / cvvis  cursor hidden; visible (underline) and very visible (block) where
//                        the terminal cannot choose a shape
//   Ss  (CSI n SP q)     steady underline for insert mode, steady block for overwrite mode;
//                        Se (or CSI 0 SP q) at the end
//   CSI ? 2004 h / l     bracketed paste while the program runs, so pasted text arrives as
//                        characters and cannot act as commands
//   CSI 8 ; r ; c t      xterm's window resize request, only when the terminal is smaller
//                        than the program asks for
//
// Nothing read from a file reaches the terminal as a control character or an escape sequence:
// every cell is drawn from a printable character (control characters as their CP437 glyphs,
// everything unprintable as U+FFFD). Keypad transmit mode stays off; keys are decoded from
// the raw bytes (platform/key_decoder).
#define NCURSES_WIDECHAR 1
#include "platform/curses_backend.hpp"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <wchar.h>
#include "platform/char_width.hpp"
#include "platform/cp437.hpp"
#include "platform/pc_colors.hpp"
#include "platform/signal_events.hpp"

namespace {

constexpr int kGridColumns = 80;
constexpr int kEscPauseMs = 25;
const Cell kUnknownCell{Text(1, 0xFFFFFFFF), 0xFF};   // never equal to a grid cell
constexpr const char* kSizeNotice = "Talvo/2 needs a window of at least 80 x 25 characters";

// A terminfo string capability, or nullptr when the terminal lacks it.
const char* capability(const char* name)
{
    const char* value = tigetstr(name);
    return value == reinterpret_cast<const char*>(-1) || value == nullptr || !*value ? nullptr : value;
}

// A terminfo string as plain bytes, without its padding ("$<5>").
std::string withoutPadding(const char* value)
{
    std::string out;
    for (const char* p = value; p && *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* close = std::strchr(p, '>');
            if (close) {
                p = close;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

bool isBidiControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// The character a cell may show for c: control characters as their CP437 glyphs, what the
// terminal must not see (raw bytes, C1 controls, surrogates, bidi controls) as U+FFFD.
char32_t printableChar(char32_t c)
{
    if (c < 0x20 || c == 0x7F) return glyph(static_cast<unsigned char>(c));
    if ((c >= 0x80 && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF || isBidiControl(c))
        return 0xFFFD;
    return c;
}

// The line-drawing character (an index into acs_map) standing for c, 0 when there is none.
// Double and mixed lines fall back to the single ones, shades to the checkerboard.
char acsIndexOf(char32_t c)
{
    struct Pair {
        char32_t from, to;
        char acs;
    };
    static constexpr Pair ranges[] = {
        {0x2500, 0x2500, 'q'}, {0x2502, 0x2502, 'x'}, {0x250C, 0x250C, 'l'}, {0x2510, 0x2510, 'k'},
        {0x2514, 0x2514, 'm'}, {0x2518, 0x2518, 'j'}, {0x251C, 0x251C, 't'}, {0x2524, 0x2524, 'u'},
        {0x252C, 0x252C, 'w'}, {0x2534, 0x2534, 'v'}, {0x253C, 0x253C, 'n'}, {0x2550, 0x2550, 'q'},
        {0x2551, 0x2551, 'x'}, {0x2552, 0x2554, 'l'}, {0x2555, 0x2557, 'k'}, {0x2558, 0x255A, 'm'},
        {0x255B, 0x255D, 'j'}, {0x255E, 0x2560, 't'}, {0x2561, 0x2563, 'u'}, {0x2564, 0x2566, 'w'},
        {0x2567, 0x2569, 'v'}, {0x256A, 0x256C, 'n'}, {0x2591, 0x2593, 'a'}, {0x2588, 0x2588, '0'},
        {0x2191, 0x2191, '-'}, {0x2193, 0x2193, '.'}, {0x2192, 0x2192, '+'}, {0x2190, 0x2190, ','},
        {0x25B2, 0x25B2, '-'}, {0x25BC, 0x25BC, '.'}, {0x25BA, 0x25BA, '+'}, {0x25C4, 0x25C4, ','},
        {0x2666, 0x2666, '`'}, {0x00B0, 0x00B0, 'f'}, {0x00B1, 0x00B1, 'g'}, {0x00B7, 0x00B7, '~'},
        {0x2219, 0x2219, '~'}, {0x25A0, 0x25A0, '~'}, {0x2264, 0x2264, 'y'}, {0x2265, 0x2265, 'z'},
        {0x03C0, 0x03C0, '{'}, {0x2260, 0x2260, '|'}, {0x00A3, 0x00A3, '}'},
    };
    for (const Pair& p : ranges)
        if (c >= p.from && c <= p.to) return p.acs;
    return 0;
}

// A cell as ncurses characters: base and combining marks (UTF-8 locale), or ASCII and the
// line-drawing set (other locales). cellWidth is what the cell takes in the grid (1 or 2); when
// the terminal would give the character another width it becomes U+FFFD, and fillRight
// says the right half must be drawn as a blank of its own.
struct CellChars {
    wchar_t chars[CCHARW_MAX + 1] = {};
    attr_t attrs = A_NORMAL;
    bool fillRight = false;
};

CellChars cellChars(const Text& glyphText, int cellWidth, bool utf8)
{
    CellChars out;
    char32_t base = printableChar(glyphText.empty() ? U' ' : glyphText[0]);
    if (!utf8) {
        const char acs = base < 0x80 ? 0 : acsIndexOf(base);
        const chtype ch = acs ? NCURSES_ACS(acs) : static_cast<chtype>(base < 0x80 ? base : '?');
        out.chars[0] = static_cast<wchar_t>(ch & A_CHARTEXT);
        out.attrs = ch & A_ATTRIBUTES;
        out.fillRight = cellWidth == 2;
        return out;
    }
    if (wcwidth(static_cast<wchar_t>(base)) != cellWidth) {
        base = 0xFFFD;
        out.fillRight = cellWidth == 2;
    }
    out.chars[0] = static_cast<wchar_t>(base);
    size_t n = 1;
    for (size_t i = 1; i < glyphText.size() && n < CCHARW_MAX; ++i) {
        const char32_t mark = glyphText[i];
        if (printableChar(mark) == mark && wcwidth(static_cast<wchar_t>(mark)) == 0)
            out.chars[n++] = static_cast<wchar_t>(mark);
    }
    return out;
}

bool localeIsUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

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

struct TerminfoKey {
    const char* name;
    Key key;
};

constexpr int E0 = 0xE0;

// The caps a terminal may name for the keys the program reads; kf13-kf36 follow xterm's
// numbering (Shift-F1 is kf13, Ctrl-F1 kf25), the extended k*5 and k*3 names Ctrl and Alt.
std::vector<TerminfoKey> terminfoKeys()
{
    std::vector<TerminfoKey> keys{
        {"kcuu1", {E0, scan::Up}},     {"kcud1", {E0, scan::Down}},     {"kcub1", {E0, scan::Left}},
        {"kcuf1", {E0, scan::Right}},  {"khome", {E0, scan::Home}},     {"kend", {E0, scan::End}},
        {"kpp", {E0, scan::PgUp}},     {"knp", {E0, scan::PgDn}},       {"kich1", {E0, scan::Ins}},
        {"kdch1", {E0, scan::Del}},    {"kbs", {-1, 8}},                {"kent", {-1, 13}},
        {"kcbt", {0, 0x0F}},           {"kUP5", {E0, scan::CtrlUp}},    {"kDN5", {E0, scan::CtrlDown}},
        {"kLFT5", {E0, scan::CtrlLeft}}, {"kRIT5", {E0, scan::CtrlRight}}, {"kHOM5", {E0, scan::CtrlHome}},
        {"kEND5", {E0, scan::CtrlEnd}}, {"kPRV5", {E0, scan::CtrlPgUp}}, {"kNXT5", {E0, scan::CtrlPgDn}},
        {"kDC5", {E0, scan::CtrlDel}}, {"kIC5", {E0, 0x92}},            {"kUP3", {0, scan::AltUp}},
        {"kDN3", {0, scan::AltDown}},  {"kDC3", {0, scan::AltDel}},     {"kLFT3", {0, 0x9B}},
        {"kRIT3", {0, 0x9D}},          {"kHOM3", {0, 0x97}},            {"kEND3", {0, 0x9F}},
        {"kPRV3", {0, 0x99}},          {"kNXT3", {0, 0xA1}},            {"kIC3", {0, 0xA2}},
    };
    static const char* const names[36] = {
        "kf1",  "kf2",  "kf3",  "kf4",  "kf5",  "kf6",  "kf7",  "kf8",  "kf9",  "kf10", "kf11", "kf12",
        "kf13", "kf14", "kf15", "kf16", "kf17", "kf18", "kf19", "kf20", "kf21", "kf22", "kf23", "kf24",
        "kf25", "kf26", "kf27", "kf28", "kf29", "kf30", "kf31", "kf32", "kf33", "kf34", "kf35", "kf36"};
    for (int n = 0; n < 12; ++n) {
        const bool late = n >= 10;   // F11 and F12 sit apart from F1-F10
        keys.push_back({names[n], {0, late ? scan::F11 + (n - 10) : scan::F1 + n}});
        keys.push_back({names[12 + n], {0, late ? 0x87 + (n - 10) : 0x54 + n}});
        keys.push_back({names[24 + n], {0, late ? 0x89 + (n - 10) : 0x5E + n}});
    }
    return keys;
}

}  // namespace

void addTerminfoKeys(KeyTable& table)
{
    KeyTable found;
    for (const TerminfoKey& k : terminfoKeys()) {
        const char* value = capability(k.name);
        if (!value) continue;
        const std::string bytes = withoutPadding(value);
        // A key string must not swallow the Esc key or an ordinary character.
        const bool escapeForm = bytes.size() >= 2 && bytes[0] == '\x1b';
        const bool backspace = k.key == Key{-1, 8} && bytes.size() == 1 && (bytes[0] < 0x20 || bytes[0] == 0x7F);
        if (escapeForm || backspace) found.push_back({bytes, k.key});
    }
    table.insert(table.begin(), found.begin(), found.end());
}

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
    // Own descriptors for ncurses' streams, so closing them leaves 0 and 1 open.
    in_ = fdopen(dup(inFd), "r");
    out_ = fdopen(dup(outFd), "w");
    use_env(FALSE);      // the tty's size, not $LINES and $COLUMNS from a shell
    use_tioctl(TRUE);
    screen_ = in_ && out_ ? newterm(nullptr, out_, in_) : nullptr;
    if (!screen_ || !capability("cup")) {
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
    erase();
    refresh();
    sendModes(true);
    return true;
}

void CursesBackend::setInputAndOutputModes()
{
    raw();          // Ctrl-C, Ctrl-S, Ctrl-Z arrive as characters
    noecho();
    nonl();         // Enter arrives as CR
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);
    meta(stdscr, TRUE);
    idlok(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    typeahead(-1);  // an update is never cut short by typed keys: the shadow must stay true
    utf8_ = localeIsUtf8();
    startColors();
}

// Cursor shapes, bracketed paste, key strings and the reset for a fatal end, from terminfo.
void CursesBackend::learnTerminal(const char* term)
{
    cursorStyle_ = capability("Ss");
    const char* styleReset = capability("Se");
    cursorStyleReset_ = styleReset ? withoutPadding(styleReset) : "\x1b[0 q";
    bracketedPaste_ = capability("BE") || looksXtermLike(term);
    addTerminfoKeys(decoder_.table);
    const char eraseChar = erasechar();   // the tty's erase character is Backspace too
    if ((eraseChar > 0 && eraseChar < 0x20 && eraseChar != '\r' && eraseChar != '\n' && eraseChar != '\x1b') ||
        eraseChar == 0x7F)
        decoder_.table.insert(decoder_.table.begin(), {std::string(1, eraseChar), {-1, 8}});
    for (const char* cap : {"sgr0", "cnorm"})
        if (const char* s = capability(cap)) emergencyReset_ += withoutPadding(s);
    if (cursorStyle_) emergencyReset_ += cursorStyleReset_;
    if (bracketedPaste_) emergencyReset_ += "\x1b[?2004l";
    const char* rmcup = capability("rmcup");
    emergencyReset_ += rmcup ? withoutPadding(rmcup) : "\r\n";
}

// PC attribute 7 (light grey on black) is pair 0, so blank screen areas look like the PC's.
void CursesBackend::startColors()
{
    if (!has_colors()) return;
    start_color();
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    colors_ = COLORS >= 16 ? 16 : 8;
}

// Pairs are made on first use; a terminal with too few pairs shows the rest in pair 0.
short CursesBackend::pairOf(int fg, int bg)
{
    if (fg == COLOR_WHITE && bg == COLOR_BLACK) return 0;
    short& pair = pairs_[fg][bg];
    if (pair == 0 && nextPair_ < COLOR_PAIRS) {
        pair = static_cast<short>(nextPair_++);
        init_pair(pair, static_cast<short>(fg), static_cast<short>(bg));
    }
    return pair;
}

void CursesBackend::present(ScreenGrid& grid)
{
    if (state_ != State::Active) return;
    if (LINES < 25 || COLS < kGridColumns) {
        grid.pendingScrolls.clear();
        showSizeNotice();
        return;
    }
    if (noticeShown_ || shadowRows_ != grid.rows) startFullRepaint(grid.rows);
    else replayScrolls(grid.pendingScrolls);
    grid.pendingScrolls.clear();
    drawChangedCells(grid, std::min(grid.rows, LINES));
    const std::string cursorStyle = placeCursor(grid);
    refresh();
    sendRaw(cursorStyle);
}

void CursesBackend::startFullRepaint(int rows)
{
    noticeShown_ = false;
    shadowRows_ = rows;
    shadow_.assign(static_cast<size_t>(rows) * kGridColumns, kUnknownCell);
    erase();
}

// The terminal scrolls the band (ncurses turns the shifted lines into csr + ind/ri); the freed
// lines are unknown to the shadow, so they are drawn from the grid afterwards.
void CursesBackend::replayScrolls(const std::vector<ScrollOp>& scrolls)
{
    const int rows = std::min(shadowRows_, LINES);
    for (const ScrollOp& op : scrolls) {
        if (op.top < 0 || op.bottom >= rows || op.top > op.bottom || op.lines == 0) {
            startFullRepaint(shadowRows_);
            return;
        }
        auto rowStart = [&](int r) { return shadow_.begin() + static_cast<long>(r) * kGridColumns; };
        if (op.top == op.bottom) {   // a band of one row is simply drawn again
            std::fill(rowStart(op.top), rowStart(op.top + 1), kUnknownCell);
            continue;
        }
        wsetscrreg(stdscr, op.top, op.bottom);
        scrollok(stdscr, TRUE);
        wscrl(stdscr, op.lines);
        scrollok(stdscr, FALSE);
        wsetscrreg(stdscr, 0, LINES - 1);
        const int height = op.bottom - op.top + 1;
        const int n = std::min(std::abs(op.lines), height);
        if (op.lines > 0) {
            std::copy(rowStart(op.top + n), rowStart(op.bottom + 1), rowStart(op.top));
            std::fill(rowStart(op.bottom + 1 - n), rowStart(op.bottom + 1), kUnknownCell);
        } else {
            std::copy_backward(rowStart(op.top), rowStart(op.bottom + 1 - n), rowStart(op.bottom + 1));
            std::fill(rowStart(op.top), rowStart(op.top + n), kUnknownCell);
        }
    }
}

void CursesBackend::drawChangedCells(const ScreenGrid& grid, int rows)
{
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kGridColumns && c < grid.cols; ++c) {
            const size_t index = static_cast<size_t>(r) * kGridColumns + c;
            if (grid.at(r, c) == shadow_[index]) continue;
            // The right half of a wide character is drawn with its left half.
            if (grid.at(r, c).glyph.empty() && c > 0 && !grid.at(r, c - 1).glyph.empty()) drawCell(grid, r, c - 1);
            else drawCell(grid, r, c);
        }
    }
}

void CursesBackend::drawCell(const ScreenGrid& grid, int row, int col)
{
    const Cell& cell = grid.at(row, col);
    const bool wide = col + 1 < kGridColumns && col + 1 < grid.cols && !cell.glyph.empty() &&
                      grid.at(row, col + 1).glyph.empty();
    const int fg = cell.attr & 15, bg = (cell.attr >> 4) & 7;
    CellChars chars = cellChars(cell.glyph, wide ? 2 : 1, utf8_);
    short pair = 0;
    if (colors_ == 0) {
        if (bg != 0) chars.attrs |= A_REVERSE;
        if (fg & 8) chars.attrs |= A_BOLD;
    } else {
        if (colors_ < 16 && (fg & 8)) chars.attrs |= A_BOLD;
        pair = pairOf(ansiColorOfPc(colors_ < 16 ? fg & 7 : fg), ansiColorOfPc(bg));
    }
    cchar_t cc;
    setcchar(&cc, chars.chars, chars.attrs, pair, nullptr);
    mvadd_wch(row, col, &cc);
    shadow_[static_cast<size_t>(row) * kGridColumns + col] = cell;
    if (!wide) return;
    if (chars.fillRight) {
        const wchar_t blank[2] = {L' ', 0};
        setcchar(&cc, blank, chars.attrs & ~A_ALTCHARSET, pair, nullptr);
        mvadd_wch(row, col + 1, &cc);
    }
    shadow_[static_cast<size_t>(row) * kGridColumns + col + 1] = grid.at(row, col + 1);
}

std::string CursesBackend::placeCursor(const ScreenGrid& grid)
{
    move(std::clamp(grid.cursorRow, 0, LINES - 1), std::clamp(grid.cursorCol, 0, kGridColumns - 1));
    return showCursor(grid.cursorShape);
}

std::string CursesBackend::showCursor(CursorShape shape)
{
    if (static_cast<int>(shape) == shownCursor_) return {};
    shownCursor_ = static_cast<int>(shape);
    if (shape == CursorShape::Hidden) {
        curs_set(0);
    } else if (cursorStyle_) {
        curs_set(1);
        cursorStyleSent_ = true;
        return tiparm(cursorStyle_, shape == CursorShape::Underline ? 4 : 2);
    } else {
        curs_set(shape == CursorShape::Underline ? 1 : 2);
    }
    return {};
}

// Bytes ncurses knows nothing of go straight to the terminal, at a moment when ncurses has
// nothing buffered (after a refresh), so the order on the wire is the order meant.
void CursesBackend::sendRaw(const std::string& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(outFd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void CursesBackend::showSizeNotice()
{
    if (!noticeShown_) {
        erase();
        const int length = static_cast<int>(std::strlen(kSizeNotice));
        attrset(A_NORMAL);
        mvaddnstr(LINES / 2, std::max(0, (COLS - length) / 2), kSizeNotice, COLS);
        noticeShown_ = true;
    }
    showCursor(CursorShape::Hidden);
    refresh();
}

// The modes the program holds while it owns the terminal: bracketed paste, cursor shape.
void CursesBackend::sendModes(bool on)
{
    if (bracketedPaste_) sendRaw(on ? "\x1b[?2004h" : "\x1b[?2004l");
    if (!on && cursorStyleSent_) sendRaw(cursorStyleReset_);
    cursorStyleSent_ = cursorStyleSent_ && on;
    shownCursor_ = -1;
}

VioMode CursesBackend::terminalSize()
{
    struct winsize ws {};
    if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) return {ws.ws_col, ws.ws_row};
    return {COLS, LINES};
}

void CursesBackend::requestTerminalSize(int rows, int cols)
{
    const VioMode now = terminalSize();
    if (state_ != State::Active || (now.rows >= rows && now.cols >= cols)) return;
    const std::string request = "\x1b[8;" + std::to_string(std::max(rows, now.rows)) + ";" +
                                std::to_string(std::max(cols, now.cols)) + "t";
    sendRaw(request);
}

void CursesBackend::applyTerminalSize()
{
    const VioMode size = terminalSize();
    if (size.rows != LINES || size.cols != COLS) resizeterm(size.rows, size.cols);
    shadowRows_ = 0;   // what a terminal keeps across a resize is its own business: draw all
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

InputEvent CursesBackend::waitInput()
{
    for (;;) {
        if (const int sig = terminationSignal()) return terminate(sig);
        if (terminalGone_) return terminate(0);
        if (takeResizeSignal() || resizePending_) {
            resizePending_ = false;
            applyTerminalSize();
            return {InputEvent::Kind::Resize, {}, 0};
        }
        int waitMs = -1;
        if (!input_.empty()) {
            const DecodedKey d = decodeKey(decoder_, input_, escTimedOut_);
            escTimedOut_ = false;
            if (d.status != DecodedKey::Status::Incomplete) {
                input_.erase(0, d.used);
                if (d.status == DecodedKey::Status::Complete) return {InputEvent::Kind::KeyPress, d.key, 0};
                continue;
            }
            waitMs = kEscPauseMs;
        }
        pollfd fds[2] = {{inFd_, POLLIN, 0}, {signalEventFd(), POLLIN, 0}};
        const int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, waitMs);
        if (ready < 0) continue;   // EINTR: a signal; its flag is checked above
        if (ready == 0) {
            escTimedOut_ = true;
            continue;
        }
        if (fds[1].revents) drainSignalEvents();
        if (fds[0].revents) {
            char buffer[4096];
            const ssize_t n = read(inFd_, buffer, sizeof buffer);
            if (n > 0) input_.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || (errno != EINTR && errno != EAGAIN)) terminalGone_ = true;
        }
    }
}

void CursesBackend::suspend()
{
    if (state_ != State::Active) return;
    sendModes(false);
    endwin();
    state_ = State::Suspended;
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
