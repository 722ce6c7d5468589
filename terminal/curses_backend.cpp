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
// the raw bytes (platform/key_decoder).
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
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include "terminal/locale_chars.hpp"
#include "terminal/multiplexer.hpp"
#include "terminal/pc_colors.hpp"
#include "terminal/terminfo_strings.hpp"
#include "terminal/signal_events.hpp"
#include "terminal/terminal_family.hpp"
#include "terminal/size_notice.hpp"
#include "text/char_width.hpp"
#include "text/cp437.hpp"
#include "text/display_char.hpp"
#include "text/utf8_codec.hpp"

namespace {

constexpr int kGridColumns = 80;   // the least the grid has; the wide layout has more
constexpr int kEscPauseMs = 25;
const Cell kUnknownCell{Text(1, 0xFFFFFFFF), 0xFF};   // never equal to a grid cell
const Cell kOutsideCell{U" ", 7};                     // a blank past the grid on a wider terminal, or cleared
constexpr int kMaxShift = 2;               // a wide character typed or deleted moves the tail by two
constexpr int kShiftCost = 4;              // cells an insert or delete must save: about its bytes
constexpr size_t kOrderedRows = 6;         // rows of an update (a key's) composed in more than one order
constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1000l";
constexpr const char* kMetaModeSaveAndSet = "\x1b[?1036s\x1b[?1036h";   // XTSAVE, then DECSET
constexpr const char* kMetaModeRestore = "\x1b[?1036r";                  // XTRESTORE

std::string withParameters(const char* cap, int a) { return withoutPadding(tiparm(cap, a)); }
std::string withParameters(const char* cap, int a, int b) { return withoutPadding(tiparm(cap, a, b)); }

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
// line-drawing set (other locales). cellWidth is what the cell takes in the grid (1 or 2); a
// base of another width (a grid whose halves do not match) becomes U+FFFD, and fillRight
// says the right half must be drawn as a blank of its own. ncurses counts with the same
// table as charColumns in every UTF-8 locale, so what it sends keeps the grid's columns.
struct CellChars {
    wchar_t chars[CCHARW_MAX + 1] = {};
    attr_t attrs = A_NORMAL;
    bool fillRight = false;
};

// In a locale other than UTF-8: one the locale holds, of the width ncurses will give it.
bool localeShows(char32_t c, int cellWidth)
{
    std::string bytes;
    return appendInLocale(bytes, c) && wcwidth(static_cast<wchar_t>(c)) == cellWidth && charColumns(c) == cellWidth;
}

CellChars cellChars(const Text& glyphText, int cellWidth, bool utf8)
{
    CellChars out;
    char32_t base = displayChar(glyphText.empty() ? U' ' : glyphText[0]);
    if (!utf8 && base >= 0x80 && localeShows(base, cellWidth)) {
        out.chars[0] = static_cast<wchar_t>(base);
        return out;
    }
    if (!utf8) {
        const char acs = base < 0x80 ? 0 : acsIndexOf(base);
        const chtype ch = acs ? NCURSES_ACS(acs) : static_cast<chtype>(base < 0x80 ? base : '?');
        out.chars[0] = static_cast<wchar_t>(ch & A_CHARTEXT);
        out.attrs = ch & A_ATTRIBUTES;
        out.fillRight = cellWidth == 2;
        return out;
    }
    if (charColumns(base) != cellWidth) {
        base = 0xFFFD;
        out.fillRight = cellWidth == 2;
    }
    out.chars[0] = static_cast<wchar_t>(base);
    size_t n = 1;
    for (size_t i = 1; i < glyphText.size() && n < CCHARW_MAX; ++i) {
        const char32_t mark = glyphText[i];
        if (sendsAsMark(mark))
            out.chars[n++] = static_cast<wchar_t>(mark);
    }
    return out;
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

bool hasWideCells(const Cell* row, int width)
{
    return std::any_of(row, row + width, [](const Cell& cell) { return cell.glyph.empty(); });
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
        const char* value = terminfoString(k.name);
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
    output_->raw(cursesOutputOf(fileno(out_), outFd_, [] {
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
    decoder_.localeCharacters = !utf8_ && localeHasEightBitCharacters();
    startColors();
}

// Cursor shapes, bracketed paste, the output strings, the key strings and the reset for a fatal end, from terminfo.
void CursesBackend::learnTerminal(const char* term)
{
    termios modes {};
    const bool translatesNewline = tcgetattr(outFd_, &modes) != 0 || ((modes.c_oflag & OPOST) && (modes.c_oflag & ONLCR));
    strings_ = readOutputStrings(translatesNewline);
    multiplexer_ = multiplexerOfEnvironment();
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
    output_ = std::make_unique<TerminalOutput>(strings_);
    shifts_ = (strings_.ich || !strings_.ich1.empty()) && (strings_.dch || !strings_.dch1.empty());
    clearScreen_ = strings_.clear.empty() ? "\x1b[H\x1b[2J" : strings_.clear;
    enterLineDrawing_ = strings_.smacs;
    leaveLineDrawing_ = strings_.rmacs;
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
        keys.insert(keys.begin(), {std::string(1, eraseChar_), {-1, 8}});
    decoder_.keys = keyTrie(keys);
}

// Black and the other colours in the terminal's palette as the PC shows them; blank areas
// (columns past 80, the cleared screen) are light grey on black, as on the PC.
void CursesBackend::startColors()
{
    if (!has_colors() || tigetnum("colors") < 8) return;
    colors_ = terminalColors_ = tigetnum("colors") >= 16 ? 16 : 8;
}

Pen CursesBackend::penFor(uint8_t pcAttr) const
{
    Pen pen;
    pen.attr = pcAttr;
    const uint8_t attr = colors_ == 0 ? colourless_[pcAttr] : pcAttr;
    const int fg = attr & 15, bg = (attr >> 4) & 7;
    if (colors_ == 0) {
        pen.reverse = bg != 0;
        pen.bold = (fg & 8) != 0;
        return pen;
    }
    pen.bold = colors_ < 16 && (fg & 8);
    pen.fg = ansiColorOfPc(colors_ < 16 ? fg & 7 : fg);
    pen.bg = ansiColorOfPc(bg);
    return pen;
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
    const bool repaint = noticeShown_ || shadowRows_ != grid.rows || shadowCols_ != COLS;
    if (repaint) startFullRepaint(grid.rows);
    else if (!scrollsDrawn_) replayScrolls(grid.pendingScrolls);
    scrollsDrawn_ = false;
    grid.pendingScrolls.clear();
    draw(grid);
}

// The rows that differ from the shadow, the cursor's row first (a typed character needs no
// move then), the cursor placed and shaped; one write. A few rows (a key's update) are also
// composed with the cursor's final row first and last, the others from the top, and the
// shortest goes: the moves and colours between the rows, and rc, depend on the order.
void CursesBackend::draw(const ScreenGrid& grid)
{
    const int rows = std::min(grid.rows, LINES);
    const int cursorRow = std::clamp(grid.cursorRow, 0, LINES - 1);
    const int cursorCol = std::clamp(grid.cursorCol, 0, std::min(grid.cols, COLS) - 1);
    std::vector<int> order;
    const int first = output_->row();
    if (first >= 0 && first < rows && rowChanged(grid, first)) order.push_back(first);
    for (int r = 0; r < rows; ++r)
        if (r != first && rowChanged(grid, r)) order.push_back(r);
    auto drawRows = [&](const std::vector<int>& rowOrder) {
        TerminalOutput::Mark back;
        if (output_->row() == cursorRow && output_->col() == cursorCol) back = output_->mark();
        for (int r : rowOrder) drawRow(grid, r, cursorRow, cursorCol, back);
        output_->finishAt(cursorRow, cursorCol, back);
    };
    const auto cursorRowAt = std::find(order.begin(), order.end(), cursorRow);
    if (order.size() < 2 || order.size() > kOrderedRows || cursorRowAt == order.end()) {
        drawRows(order);
    } else {
        std::vector<int> others(order.begin(), cursorRowAt);
        others.insert(others.end(), cursorRowAt + 1, order.end());
        std::sort(others.begin(), others.end());
        std::vector<std::vector<int>> orders{order, others, others};
        orders[1].insert(orders[1].begin(), cursorRow);
        orders[2].push_back(cursorRow);
        std::vector<std::vector<Cell>> shown, bestShown;
        for (int r : order) shown.emplace_back(shadowRow(r), shadowRow(r) + shadowCols_);
        std::unique_ptr<TerminalOutput> best;
        for (size_t o = 0; o < orders.size(); ++o) {
            const std::vector<int>& rowOrder = orders[o];
            if (std::find(orders.begin(), orders.begin() + static_cast<long>(o), rowOrder) != orders.begin() + static_cast<long>(o))
                continue;
            for (size_t i = 0; i < order.size(); ++i) std::copy(shown[i].begin(), shown[i].end(), shadowRow(order[i]));
            auto composed = std::make_unique<TerminalOutput>(*output_);
            std::swap(output_, composed);
            drawRows(rowOrder);
            std::swap(output_, composed);
            if (best && composed->bytes().size() >= best->bytes().size()) continue;
            best = std::move(composed);
            bestShown.clear();
            for (int r : order) bestShown.emplace_back(shadowRow(r), shadowRow(r) + shadowCols_);
        }
        for (size_t i = 0; i < order.size(); ++i) std::copy(bestShown[i].begin(), bestShown[i].end(), shadowRow(order[i]));
        output_ = std::move(best);
    }
    showCursor(grid.cursorShape);
    flushOutput();
}

// The grid's row against what the terminal shows, the columns past the grid blank.
bool CursesBackend::rowChanged(const ScreenGrid& grid, int row)
{
    const Cell* shown = shadowRow(row);
    for (int c = 0; c < shadowCols_; ++c)
        if (!(shown[c] == (c < grid.cols ? grid.at(row, c) : kOutsideCell))) return true;
    return false;
}

void CursesBackend::startFullRepaint(int rows)
{
    noticeShown_ = false;
    shadowRows_ = rows;
    shadowCols_ = COLS;
    shadow_.assign(static_cast<size_t>(rows) * static_cast<size_t>(COLS), kUnknownCell);
    TerminalOutput& out = *output_;
    const Pen blank = penFor(7);
    out.setPen(blank);
    out.setLineDrawing(false);
    out.clearScreen();
    // Without bce a clear leaves the terminal's own colours, which only monochrome draws with.
    if (strings_.bce || (blank.fg < 0 && blank.bg < 0))
        std::fill(shadow_.begin(), shadow_.begin() + static_cast<long>(std::min(rows, LINES)) * COLS, kOutsideCell);
}

// The terminal scrolls the band (csr, then ind or ri); the freed lines are blanks in the
// colours in force where the terminal fills with them (bce), unknown otherwise. No colour is
// set for them: the rows drawn next fill them.
void CursesBackend::replayScrolls(const std::vector<ScrollOp>& scrolls)
{
    TerminalOutput& out = *output_;
    const int rows = std::min(shadowRows_, LINES);
    for (const ScrollOp& op : scrolls) {
        if (op.top < 0 || op.bottom >= rows || op.top > op.bottom || op.lines == 0) {
            startFullRepaint(shadowRows_);
            return;
        }
        auto rowStart = [&](int r) { return shadow_.begin() + static_cast<long>(r) * shadowCols_; };
        const int height = op.bottom - op.top + 1;
        const int n = std::min(std::abs(op.lines), height);
        const std::string& one = op.lines > 0 ? strings_.ind : strings_.ri;
        const char* many = op.lines > 0 ? strings_.indn : strings_.rin;
        if (op.top == op.bottom || !strings_.csr || (one.empty() && !many)) {
            std::fill(rowStart(op.top), rowStart(op.bottom + 1), kUnknownCell);
            continue;
        }
        out.rawMovingCursor(withParameters(strings_.csr, op.top, op.bottom));
        // SU and SD (CSI n S, CSI n T) scroll the band wherever the cursor is.
        const std::string counted = many ? withParameters(many, n) : std::string();
        if (counted == "\x1b[" + std::to_string(n) + (op.lines > 0 ? "S" : "T")) {
            out.raw(n == 1 ? counted.substr(0, 2) + counted.back() : counted);
        } else {
            out.moveTo(op.lines > 0 ? op.bottom : op.top, 0);
            std::string steps;
            for (int i = 0; i < n; ++i) steps += one;
            if (many && (one.empty() || (n > 1 && counted.size() < steps.size()))) steps = counted;
            out.raw(steps);
        }
        // The whole screen is CSI r, where csr is CSI t;b r: both parameters' defaults.
        std::string whole = withParameters(strings_.csr, 0, LINES - 1);
        if (whole == "\x1b[1;" + std::to_string(LINES) + "r") whole = "\x1b[r";
        out.rawMovingCursor(whole);
        const std::optional<Pen>& pen = out.pen();
        Cell freed = kUnknownCell;
        if (pen && strings_.bce && !pen->reverse) freed = Cell{U" ", static_cast<uint8_t>(pen->attr)};
        if (pen && pen->attr < 0) freed = kUnknownCell;
        if (op.lines > 0) {
            std::copy(rowStart(op.top + n), rowStart(op.bottom + 1), rowStart(op.top));
            std::fill(rowStart(op.bottom + 1 - n), rowStart(op.bottom + 1), freed);
        } else {
            std::copy_backward(rowStart(op.top), rowStart(op.bottom + 1 - n), rowStart(op.bottom + 1));
            std::fill(rowStart(op.top), rowStart(op.top + n), freed);
        }
    }
}

// The row's cells that differ from the shadow: the terminal's insert or delete of characters
// where the rest of the row moves, runs of cells, el for a run of blanks to the end, unchanged
// cells written again where that is shorter than a move over them.
void CursesBackend::drawRow(const ScreenGrid& grid, int row, int cursorRow, int cursorCol, TerminalOutput::Mark& back)
{
    TerminalOutput& out = *output_;
    const int width = shadowCols_;
    Cell* shown = shadowRow(row);
    std::vector<Cell> wanted(static_cast<size_t>(width), kOutsideCell);
    for (int c = 0; c < grid.cols && c < width; ++c) wanted[c] = grid.at(row, c);
    if (std::equal(wanted.begin(), wanted.end(), shown)) return;
    const bool wide = hasWideCells(shown, width) || hasWideCells(wanted.data(), width);
    RowCells was(static_cast<size_t>(width)), want(static_cast<size_t>(width));
    for (int c = 0; c < width; ++c) {
        was[c] = shown + c;
        want[c] = &wanted[c];
    }
    // A row of one cell throughout (a cleared screen, a fresh row) gains nothing by a shift: it
    // can only match the cells it frees, fewer than it costs.
    static_assert(kMaxShift < kShiftCost);
    const bool uniform = std::all_of(shown, shown + width, [&](const Cell& cell) { return cell == shown[0]; });
    Cell fillCell = kUnknownCell;
    RowPatch patch;
    // The cells an insert or delete frees take the colours in force.
    auto plan = [&] {
        const std::optional<Pen>& pen = out.pen();
        fillCell = kUnknownCell;
        if (pen && pen->attr >= 0 && strings_.bce && !pen->reverse) fillCell = Cell{U" ", static_cast<uint8_t>(pen->attr)};
        patch = planRowPatch(was, want, shifts_ && !wide && !uniform ? kMaxShift : 0, kShiftCost,
                             fillCell == kUnknownCell ? nullptr : &fillCell);
    };
    plan();
    if (patch.shift != 0) {
        // By rc where that brings the colours of the cell drawn there: then the fill is theirs.
        const std::optional<Pen> before = out.pen();
        const Pen firstPen = penFor(wanted[patch.shiftAt].attr);
        out.moveTo(row, patch.shiftAt, &firstPen);
        if (out.pen() != before) plan();
    }
    if (patch.shift != 0) {
        out.moveTo(row, patch.shiftAt);
        const int n = std::abs(patch.shift);
        const std::string& one = patch.shift > 0 ? strings_.ich1 : strings_.dch1;
        const char* many = patch.shift > 0 ? strings_.ich : strings_.dch;
        std::string bytes;
        if (many && (n > 1 || one.empty())) {
            bytes = withParameters(many, n);
            if (n == 1 && bytes.size() == 4 && bytes.compare(0, 3, "\x1b[1") == 0) bytes.erase(2, 1);
        } else {
            for (int i = 0; i < n; ++i) bytes += one;
        }
        out.raw(bytes);
        const RowCells moved = shiftedRowCells(was, patch.shiftAt, patch.shift,
                                               fillCell == kUnknownCell ? nullptr : &fillCell);
        std::vector<Cell> now(static_cast<size_t>(width));
        for (int c = 0; c < width; ++c) now[c] = moved[c] ? *moved[c] : kUnknownCell;
        std::copy(now.begin(), now.end(), shown);
        if (back.at == std::string::npos && out.row() == cursorRow && out.col() == cursorCol) back = out.mark();
    }
    std::vector<bool> redraw(static_cast<size_t>(width), false);
    for (int c : patch.redraw) {
        redraw[c] = true;
        if (wanted[c].glyph.empty() && c > 0) redraw[c - 1] = true;   // drawn with its left half
    }
    // A run of blanks of one colour to the end: el, where the terminal fills with that colour.
    int tail = width;
    while (tail > 0 && wanted[tail - 1] == wanted[width - 1] && wanted[tail - 1].glyph == U" ") --tail;
    const Pen tailPen = penFor(wanted[width - 1].attr);
    bool useEl = tail < width && !strings_.el.empty() && !tailPen.reverse && (strings_.bce || tailPen.bg < 0);
    if (useEl) {
        int firstRedrawn = width;
        for (int c = tail; c < width; ++c)
            if (redraw[c]) {
                firstRedrawn = c;
                break;
            }
        useEl = width - firstRedrawn > static_cast<int>(strings_.el.size());
        if (useEl) tail = firstRedrawn;
    }
    const int end = useEl ? tail : width;
    for (int c = 0; c < end; ++c) {
        if (!redraw[c] || (wanted[c].glyph.empty() && c > 0 && redraw[c - 1] && !wanted[c - 1].glyph.empty())) continue;
        // Unchanged cells in between written again when shorter than the move over them.
        if (out.row() == row && out.col() >= 0 && out.col() < c && out.pen()) {
            std::string gap;
            bool plain = true;
            for (int g = out.col(); g < c && plain; ++g) {
                bool lineDrawing = false, fillRight = false;
                const std::string bytes = cellBytes(wanted[g], 1, lineDrawing, fillRight);
                plain = !(shown[g] == kUnknownCell) && shown[g] == wanted[g] && !wanted[g].glyph.empty() &&
                        !(g + 1 < width && wanted[g + 1].glyph.empty()) && out.lineDrawing() == lineDrawing && !fillRight &&
                        penFor(wanted[g].attr) == *out.pen();
                gap += bytes;
            }
            if (plain && gap.size() < out.moveBytes(row, c).size()) out.text(gap, c - out.col(), width);
        }
        if (back.at == std::string::npos && out.row() == cursorRow && out.col() == cursorCol && row == cursorRow &&
            c == cursorCol)
            back = out.mark();
        // A run of one character: the character once, then rep. The run stays off the last two
        // columns: libvterm's rep that ends on the last but one leaves the next character wrapped.
        if (strings_.repeatsLast && wanted[c].glyph.size() == 1 && !(c + 1 < width && wanted[c + 1].glyph.empty())) {
            int n = 1;
            while (c + n < end && c + n < width - 2 && redraw[c + n] && wanted[c + n] == wanted[c] &&
                   !(c + n + 1 < width && wanted[c + n + 1].glyph.empty()))
                ++n;
            bool lineDrawing = false, fillRight = false;
            const std::string repeat = n > 1 ? out.repeatBytes(cellBytes(wanted[c], 1, lineDrawing, fillRight), n - 1) : "";
            if (!lineDrawing && !fillRight && !repeat.empty() && drawCell(wanted, row, c)) {
                out.text(repeat, n - 1, width);
                std::fill(shown + c + 1, shown + c + n, wanted[c]);
                c += n - 1;
                if (back.at == std::string::npos && out.row() == cursorRow && out.col() == cursorCol) back = out.mark();
                continue;
            }
        }
        // A long run of blanks inside the row: ech and a move past it, where the terminal
        // erases in the colours in force.
        if (strings_.ech && strings_.bce && wanted[c].glyph == U" " && !penFor(wanted[c].attr).reverse) {
            int n = 0;
            while (c + n < end && redraw[c + n] && wanted[c + n] == wanted[c]) ++n;
            const std::string erase = withParameters(strings_.ech, n);
            if (n > 8 && c + n < end && erase.size() + 5 < static_cast<size_t>(n)) {
                out.moveTo(row, c);
                out.setPen(penFor(wanted[c].attr));
                out.raw(erase);
                std::fill(shown + c, shown + c + n, wanted[c]);
                c += n - 1;
                continue;
            }
        }
        drawCell(wanted, row, c);
        if (back.at == std::string::npos && out.row() == cursorRow && out.col() == cursorCol) back = out.mark();
    }
    if (useEl) {
        out.moveTo(row, tail);
        out.setPen(tailPen);
        out.eraseToEnd();
        std::fill(shown + tail, shown + width, wanted[width - 1]);
        if (back.at == std::string::npos && out.row() == cursorRow && out.col() == cursorCol) back = out.mark();
    }
}

// A cell as the bytes that show it: UTF-8, or the locale's set and the line-drawing set.
std::string CursesBackend::cellBytes(const Cell& cell, int width, bool& lineDrawing, bool& fillRight) const
{
    const CellChars chars = cellChars(cell.glyph, width, utf8_);
    lineDrawing = (chars.attrs & A_ALTCHARSET) && !strings_.smacs.empty();
    fillRight = chars.fillRight;
    std::string bytes;
    for (size_t i = 0; i < CCHARW_MAX && chars.chars[i]; ++i) {
        const char32_t c = static_cast<char32_t>(chars.chars[i]);
        if (utf8_) appendUtf8(bytes, c);
        else if (c < 0x80 || lineDrawing) bytes += static_cast<char>(c);
        else if (!appendInLocale(bytes, c)) bytes += '?';
    }
    return bytes;
}

// False when the cell is left alone: the last cell of the screen on a terminal that would
// scroll when it is written.
bool CursesBackend::drawCell(const std::vector<Cell>& wanted, int row, int col)
{
    TerminalOutput& out = *output_;
    const int width = shadowCols_;
    const Cell& cell = wanted[col];
    const bool wide = col + 1 < width && !cell.glyph.empty() && wanted[col + 1].glyph.empty();
    const int cells = wide ? 2 : 1;
    Cell* shown = shadowRow(row);
    shown[col] = cell;
    if (wide) shown[col + 1] = wanted[col + 1];
    if (row == LINES - 1 && col + cells >= width && strings_.autoMargin && !strings_.lastColumnHolds) return false;
    bool lineDrawing = false, fillRight = false;
    const std::string bytes = cellBytes(cell, cells, lineDrawing, fillRight);
    Pen pen = penFor(cell.attr);
    out.moveTo(row, col, &pen);
    out.setPen(pen);
    out.setLineDrawing(lineDrawing);
    out.text(bytes, fillRight ? 1 : cells, width);
    if (fillRight) {
        out.setLineDrawing(false);
        out.text(" ", 1, width);
    }
    return true;
}

void CursesBackend::showCursor(CursorShape shape)
{
    if (static_cast<int>(shape) == shownCursor_) return;
    const bool wasShown = shownCursor_ == static_cast<int>(CursorShape::Underline) ||
                          shownCursor_ == static_cast<int>(CursorShape::Block);
    shownCursor_ = static_cast<int>(shape);
    TerminalOutput& out = *output_;
    if (shape == CursorShape::Hidden) {
        out.raw(strings_.civis);
    } else if (cursorStyle_) {
        if (!wasShown) out.raw(strings_.cnorm);
        cursorStyleSent_ = true;
        out.raw(withoutPadding(tiparm(cursorStyle_, shape == CursorShape::Underline ? 4 : 2)));
    } else {
        out.raw(shape == CursorShape::Block && !strings_.cvvis.empty() ? strings_.cvvis : strings_.cnorm);
    }
}

// Bytes of the terminal's modes go straight to the terminal between updates, and with the
// first frame before it; what the renderer knew of the terminal is not taken on trust after them.
void CursesBackend::sendRaw(const std::string& bytes)
{
    output_->raw(bytes);
    if (!opening_) flushOutput();
    output_->forget();
}

void CursesBackend::flushOutput()
{
    output_->flush(outFd_);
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
    TerminalOutput& out = *output_;
    if (!noticeShown_) {
        out.forget();
        out.setPen(penFor(7));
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
    showCursor(CursorShape::Hidden);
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
    if (!on && cursorStyleSent_) bytes += cursorStyleReset_;
    cursorStyleSent_ = cursorStyleSent_ && on;
    shownCursor_ = -1;
    output_->raw(bytes);
    if (!on) flushOutput();
    output_->forget();
    shadowRows_ = 0;   // drawn whole when the program has the terminal again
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
    if (colors_ == 0) shadowRows_ = 0;   // drawn anew at the next present
}

void CursesBackend::drawWithoutColours(bool on)
{
    const int colors = on ? 0 : terminalColors_;
    if (colors == colors_) return;
    colors_ = colors;
    shadowRows_ = 0;   // drawn anew at the next present
}

void CursesBackend::applyTerminalSize()
{
    const VioMode size = terminalSize();
    if (size.rows != LINES || size.cols != COLS) resizeterm(size.rows, size.cols);
    shadowRows_ = 0;   // what a terminal keeps across a resize is its own business: draw all
    output_->forget();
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
    if (terminalGone_) return terminate(0);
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
        const DecodedKey d = frontKey(escTimedOut_);
        escTimedOut_ = false;
        if (d.status == DecodedKey::Status::Complete) {
            const UnderNotice under = keyUnderNotice();
            if (under == UnderNotice::ResizeFirst) continue;
            inputUsed_ += d.used;
            if (under == UnderNotice::Drop && !d.isMouse && leavesUnderNotice(d.key)) return terminate(SIGTERM);
            if (under == UnderNotice::Drop) continue;   // nothing else acts unseen under the notice
            if (!d.isMouse) return {InputEvent::Kind::KeyPress, d.key, 0, {}};
            InputEvent event{InputEvent::Kind::Mouse, {}, 0, d.mouse};
            event.mouse.atMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch()).count();
            return event;
        }
        pollfd fds[2] = {{inFd_, POLLIN, 0}, {signalEventFd(), POLLIN, 0}};
        const int waitMs = inputUsed_ < input_.size() ? kEscPauseMs : -1;   // an Esc or a cut-off sequence
        const int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, waitMs);
        if (ready < 0) continue;   // EINTR: a signal; its flag is checked above
        if (ready == 0) {
            escTimedOut_ = true;
            continue;
        }
        if (fds[1].revents) drainSignalEvents();
        if (fds[0].revents) readInput();
    }
}

// One read of what has come, then the key in front. Bytes that may start a sequence get the
// Esc pause waitInput gives them, so a lone ESC is the Esc key here too.
std::optional<InputEvent> CursesBackend::pollInput()
{
    for (;;) {
        pollfd fds[2] = {{inFd_, POLLIN, 0}, {signalEventFd(), POLLIN, 0}};
        if (poll(fds, fds[1].fd >= 0 ? 2 : 1, 0) > 0) {
            if (fds[1].revents) drainSignalEvents();
            if (fds[0].revents) readInput();
        }
        if (const std::optional<InputEvent> event = signalledEvent()) return event;
        DecodedKey d = frontKey(false);
        if (d.status != DecodedKey::Status::Complete && inputUsed_ < input_.size()) {
            pollfd fd{inFd_, POLLIN, 0};
            const bool more = poll(&fd, 1, kEscPauseMs) > 0 && readInput();
            d = frontKey(!more);
        }
        if (d.status != DecodedKey::Status::Complete) return std::nullopt;
        const UnderNotice under = keyUnderNotice();
        if (under == UnderNotice::ResizeFirst) continue;
        inputUsed_ += d.used;
        if (under == UnderNotice::Drop && !d.isMouse && leavesUnderNotice(d.key)) return terminate(SIGTERM);
        if (under == UnderNotice::Drop) continue;   // as waitInput drops it
        if (d.isMouse) return InputEvent{InputEvent::Kind::Mouse, {}, 0, d.mouse};
        return InputEvent{InputEvent::Kind::KeyPress, d.key, 0, {}};
    }
}

bool CursesBackend::inputPending()
{
    for (;;) {
        const DecodedKey d = frontKey(false);
        if (d.status == DecodedKey::Status::Complete && keyUnderNotice() == UnderNotice::Drop &&
            (d.isMouse || !leavesUnderNotice(d.key))) {
            inputUsed_ += d.used;   // as waitInput drops it
            continue;
        }
        if (d.status == DecodedKey::Status::Complete) return true;
        pollfd fd{inFd_, POLLIN, 0};
        if (poll(&fd, 1, 0) <= 0 || !readInput()) return false;
    }
}

// A signal's event or a whole key waiting for waitInput; a stop is carried out here, as
// waitInput would.
bool CursesBackend::eventWaiting()
{
    if (terminationSignal() || terminalGone_ || resizePending_) return true;
    if (takeResizeSignal()) return resizePending_ = true;
    if (takeStopSignal()) stopForShell();
    return frontKey(false).status == DecodedKey::Status::Complete;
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
        pollfd fds[3] = {{inFd_, POLLIN, 0}, {forOutput ? outFd_ : -1, POLLOUT, 0}, {signalEventFd(), POLLIN, 0}};
        const int ready = poll(fds, fds[2].fd >= 0 ? 3 : 2, waitMs);
        if (ready < 0) continue;   // EINTR: a signal; its flag is checked above
        if (ready == 0) return Readiness::Timeout;
        if (fds[1].revents) return Readiness::Output;   // an error too: the write will find it
        if (fds[2].revents) drainSignalEvents();
        if (fds[0].revents) readInput();
    }
}

bool CursesBackend::outputReady()
{
    pollfd fd{outFd_, POLLOUT, 0};
    return poll(&fd, 1, 0) != 0;
}

// Drops the bytes in front that decode to no key; the key then in front (not consumed), or
// Incomplete when the bytes left are empty or the start of a key. A decoded key only changes
// the decoder's state when it is dropped (the paste markers), so it can be decoded again.
DecodedKey CursesBackend::frontKey(bool escTimeout)
{
    while (inputUsed_ < input_.size()) {
        const DecodedKey d = decodeKey(decoder_, std::string_view(input_).substr(inputUsed_), escTimeout);
        if (d.status != DecodedKey::Status::Invalid) return d;
        inputUsed_ += d.used;
    }
    return {};
}

// Appends what the terminal has; false when nothing came. Consumed bytes are dropped first, so
// the buffer stays one read long however long the burst.
bool CursesBackend::readInput()
{
    input_.erase(0, inputUsed_);
    inputUsed_ = 0;
    char buffer[4096];
    const ssize_t n = read(inFd_, buffer, sizeof buffer);
    if (n > 0) input_.append(buffer, static_cast<size_t>(n));
    else if (n == 0 || (errno != EINTR && errno != EAGAIN)) terminalGone_ = true;
    return n > 0;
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
        const CellChars chars = cellChars(glyphText, wide ? 2 : 1, utf8_);
        const bool lineDrawing = (chars.attrs & A_ALTCHARSET) && !enterLineDrawing_.empty();
        if (lineDrawing != drawing) out += lineDrawing ? enterLineDrawing_ : leaveLineDrawing_;
        drawing = lineDrawing;
        for (size_t i = 0; i < CCHARW_MAX && chars.chars[i]; ++i) {
            const char32_t c = static_cast<char32_t>(chars.chars[i]);
            if (utf8_) appendUtf8(out, c);
            else if (!appendInLocale(out, c)) out += '?';
        }
        if (chars.fillRight) out += ' ';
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
