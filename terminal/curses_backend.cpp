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
//   sc ... sgr0 rc       a small update (a typed character, a counter) written by the backend
//                        itself: cup / hpa, setaf / setab only where a colour changes, the cells,
//                        and ich / dch where the rest of a row moves by a cell or two (ncurses
//                        rewrites the whole tail); sc and rc leave the cursor where ncurses knows
//                        it, and curscr is told what the terminal shows
//   op + sgr0            (ncurses) after every update; pair 0 is the terminal's own colours and
//                        every PC colour pair has a pair of its own, so nothing more is needed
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
// mode left as for an outside program, and the screen is drawn whole on SIGCONT; ncurses' own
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
#include <clocale>
#include <cstring>
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include "terminal/locale_chars.hpp"
#include "terminal/pc_colors.hpp"
#include "terminal/signal_events.hpp"
#include "terminal/size_notice.hpp"
#include "text/char_width.hpp"
#include "text/cp437.hpp"
#include "text/display_char.hpp"
#include "text/utf8_codec.hpp"

namespace {

constexpr int kGridColumns = 80;   // the least the grid has; the wide layout has more
constexpr int kEscPauseMs = 25;
const Cell kUnknownCell{Text(1, 0xFFFFFFFF), 0xFF};   // never equal to a grid cell
const Cell kOutsideCell{Text(1, 0xFFFFFFFE), 0};      // a blank past column 80 of a wider terminal
constexpr size_t kSmallUpdateCells = 32;   // larger updates go to ncurses, which clears runs of blanks (el, ech)
constexpr int kMaxShift = 2;               // a wide character typed or deleted moves the tail by two
constexpr int kShiftCost = 4;              // cells an insert or delete must save: about its bytes
constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1000l";
constexpr const char* kMetaModeSaveAndSet = "\x1b[?1036s\x1b[?1036h";   // XTSAVE, then DECSET
constexpr const char* kMetaModeRestore = "\x1b[?1036r";                  // XTRESTORE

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

std::string capabilityText(const char* name)
{
    const char* value = capability(name);
    return value ? withoutPadding(value) : std::string();
}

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

// A cell of stdscr as the bytes that draw it and its two colours.
struct PlainCell {
    std::string bytes;
    short fg = -1, bg = -1;
};

// False when the cell needs more than two colours (attributes, line drawing) or is not one
// column wide: a small update leaves such cells to ncurses.
bool plainCellAt(int row, int col, bool utf8, PlainCell& out)
{
    cchar_t cc;
    wchar_t chars[CCHARW_MAX + 1] = {};
    attr_t attrs = A_NORMAL;
    short pair = 0;
    if (mvwin_wch(stdscr, row, col, &cc) == ERR || getcchar(&cc, chars, &attrs, &pair, nullptr) == ERR) return false;
    if ((attrs & ~A_COLOR) != A_NORMAL || pair <= 0 || charColumns(static_cast<char32_t>(chars[0])) != 1) return false;
    if (pair_content(pair, &out.fg, &out.bg) == ERR || out.fg < 0 || out.bg < 0) return false;
    out.bytes.clear();
    for (size_t i = 0; i < CCHARW_MAX && chars[i]; ++i) {
        if (!utf8 && chars[i] >= 0x80) return false;
        appendUtf8(out.bytes, static_cast<char32_t>(chars[i]));
    }
    return true;
}

// The bytes of stdscr's cells from..to-1 of a row, when they are all in colours fg on bg and
// shorter than limit.
bool cellsInColours(int row, int from, int to, short fg, short bg, bool utf8, size_t limit, std::string& out)
{
    PlainCell cell;
    for (int c = from; c < to; ++c) {
        if (!plainCellAt(row, c, utf8, cell) || cell.fg != fg || cell.bg != bg) return false;
        out += cell.bytes;
        if (out.size() >= limit) return false;
    }
    return true;
}

bool hasWideCells(const Cell* row)
{
    return std::any_of(row, row + kGridColumns, [](const Cell& cell) { return cell.glyph.empty(); });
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
    idlok(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    typeahead(-1);  // an update is never cut short by typed keys: the shadow must stay true
    utf8_ = localeIsUtf8();
    // The C locale holds ASCII alone: there the bytes of a UTF-8 terminal stay typeable.
    decoder_.localeCharacters = !utf8_ && localeHasEightBitCharacters();
    startColors();
}

// Cursor shapes, bracketed paste, key strings and the reset for a fatal end, from terminfo.
void CursesBackend::learnTerminal(const char* term)
{
    cursorStyle_ = capability("Ss");
    const char* styleReset = capability("Se");
    cursorStyleReset_ = styleReset ? withoutPadding(styleReset) : "\x1b[0 q";
    bracketedPaste_ = capability("BE") || looksXtermLike(term);
    mouseSupported_ = capability("kmous") && looksXtermLike(term);
    metaSendsEscape_ = looksXtermLike(term);
    KeyTable keys = xtermKeyTable();
    addTerminfoKeys(keys);
    const char eraseChar = erasechar();   // the tty's erase character is Backspace too
    if ((eraseChar > 0 && eraseChar < 0x20 && eraseChar != '\r' && eraseChar != '\n' && eraseChar != '\x1b') ||
        eraseChar == 0x7F)
        keys.insert(keys.begin(), {std::string(1, eraseChar), {-1, 8}});
    decoder_.keys = keyTrie(keys);
    for (const char* cap : {"sgr0", "cnorm"})
        if (const char* s = capability(cap)) emergencyReset_ += withoutPadding(s);
    if (cursorStyle_) emergencyReset_ += cursorStyleReset_;
    if (bracketedPaste_) emergencyReset_ += "\x1b[?2004l";
    if (mouseSupported_) emergencyReset_ += kMouseOff;
    if (metaSendsEscape_) emergencyReset_ += kMetaModeRestore;
    const char* rmcup = capability("rmcup");
    emergencyReset_ += rmcup ? withoutPadding(rmcup) : "\r\n";
    learnPatchStrings();
    const std::string clear = capabilityText("clear");
    clearScreen_ = clear.empty() ? "\x1b[H\x1b[2J" : clear;
    enterLineDrawing_ = capabilityText("smacs");
    leaveLineDrawing_ = capabilityText("rmacs");
}

void CursesBackend::learnPatchStrings()
{
    patch_.save = capabilityText("sc");
    patch_.restore = capabilityText("rc");
    patch_.reset = capabilityText("sgr0");
    patch_.insertOne = capabilityText("ich1");
    patch_.removeOne = capabilityText("dch1");
    patch_.address = capability("cup");
    patch_.column = capability("hpa");
    patch_.foreground = capability("setaf");
    patch_.background = capability("setab");
    patch_.insert = capability("ich");
    patch_.remove = capability("dch");
    smallUpdates_ = greyHasPair_ && !patch_.save.empty() && !patch_.restore.empty() && !patch_.reset.empty() &&
                    patch_.address && patch_.foreground && patch_.background;
}

// Where the terminal has a pair for every PC combination, light grey on black gets one too and
// pair 0 stays the terminal's own colours, never drawn with: the reset ncurses sends after
// every update is then op and sgr0 rather than those and the grey again. Blank areas (erase,
// columns past 80) are light grey on black either way, as on the PC.
void CursesBackend::startColors()
{
    if (!has_colors() || tigetnum("colors") < 8) return;
    start_color();
    colors_ = COLORS >= 16 ? 16 : 8;
    greyHasPair_ = COLOR_PAIRS > 16 * 8 && use_default_colors() == OK;
    if (!greyHasPair_) {
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        return;
    }
    cchar_t blank;
    const wchar_t space[2] = {L' ', 0};
    setcchar(&blank, space, A_NORMAL, pairOf(COLOR_WHITE, COLOR_BLACK), nullptr);
    wbkgrndset(stdscr, &blank);
}

// Pairs are made on first use; a terminal with too few pairs shows the rest in pair 0.
short CursesBackend::pairOf(int fg, int bg)
{
    if (!greyHasPair_ && fg == COLOR_WHITE && bg == COLOR_BLACK) return 0;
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
    presented_ = &grid;
    if (tooSmall()) {
        grid.pendingScrolls.clear();
        showSizeNotice();
        return;
    }
    const bool repaint = noticeShown_ || shadowRows_ != grid.rows || shadowCols_ != grid.cols;
    if (repaint) startFullRepaint(grid.rows, grid.cols);
    else replayScrolls(grid.pendingScrolls);
    const int rows = std::min(grid.rows, LINES);
    // Planned against the shadow before it takes the grid; a scroll leaves it to ncurses.
    const bool small = !repaint && grid.pendingScrolls.empty();
    const std::vector<PatchRow> patch = small ? planSmallUpdate(grid, rows) : std::vector<PatchRow>{};
    grid.pendingScrolls.clear();
    drawChangedCells(grid, rows);
    if (!patch.empty()) sendSmallUpdate(patch);
    const std::string cursorStyle = placeCursor(grid);
    refresh();
    sendRaw(cursorStyle);
}

void CursesBackend::startFullRepaint(int rows, int cols)
{
    noticeShown_ = false;
    shadowRows_ = rows;
    shadowCols_ = cols;
    shadow_.assign(static_cast<size_t>(rows) * cols, kUnknownCell);
    erase();
}

// The terminal scrolls the band (ncurses turns the shifted lines into csr + ind/ri); the freed
// lines are unknown to the shadow, so they are drawn from the grid afterwards.
void CursesBackend::replayScrolls(const std::vector<ScrollOp>& scrolls)
{
    const int rows = std::min(shadowRows_, LINES);
    for (const ScrollOp& op : scrolls) {
        if (op.top < 0 || op.bottom >= rows || op.top > op.bottom || op.lines == 0) {
            startFullRepaint(shadowRows_, shadowCols_);
            return;
        }
        auto rowStart = [&](int r) { return shadow_.begin() + static_cast<long>(r) * shadowCols_; };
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
        for (int c = 0; c < grid.cols && c < COLS; ++c) {
            const size_t index = static_cast<size_t>(r) * shadowCols_ + c;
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
    const bool wide = col + 1 < grid.cols && col + 1 < COLS && !cell.glyph.empty() &&
                      grid.at(row, col + 1).glyph.empty();
    const uint8_t attr = colors_ == 0 ? colourless_[cell.attr] : cell.attr;
    const int fg = attr & 15, bg = (attr >> 4) & 7;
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
    shadow_[static_cast<size_t>(row) * shadowCols_ + col] = cell;
    if (!wide) return;
    if (chars.fillRight) {
        const wchar_t blank[2] = {L' ', 0};
        setcchar(&cc, blank, chars.attrs & ~A_ALTCHARSET, pair, nullptr);
        mvadd_wch(row, col + 1, &cc);
    }
    shadow_[static_cast<size_t>(row) * shadowCols_ + col + 1] = grid.at(row, col + 1);
}

// The rows that differ from the shadow, each as a patch, while they stay small and free of
// wide characters; empty otherwise (ncurses draws them then).
std::vector<CursesBackend::PatchRow> CursesBackend::planSmallUpdate(const ScreenGrid& grid, int rows) const
{
    // The wide layout's rows go to ncurses whole: the patches know 80-column rows only.
    if (!smallUpdates_ || grid.cols != kGridColumns || shadowCols_ != kGridColumns || is_cleared(curscr)) return {};
    const bool shifts = (patch_.insert || !patch_.insertOne.empty()) && (patch_.remove || !patch_.removeOne.empty());
    std::vector<PatchRow> plan;
    size_t cells = 0;
    for (int r = 0; r < rows; ++r) {
        const Cell* shown = &shadow_[static_cast<size_t>(r) * kGridColumns];
        const Cell* wanted = &grid.at(r, 0);
        if (std::equal(shown, shown + kGridColumns, wanted)) continue;
        if (hasWideCells(shown) || hasWideCells(wanted)) return {};
        RowCells was(static_cast<size_t>(COLS), &kOutsideCell), want(static_cast<size_t>(COLS), &kOutsideCell);
        for (int c = 0; c < kGridColumns; ++c) {
            was[c] = shown + c;
            want[c] = wanted + c;
        }
        PatchRow row{r, planRowPatch(was, want, shifts ? kMaxShift : 0, kShiftCost)};
        cells += row.patch.redraw.size();
        // Writing the last cell of the screen may scroll it.
        const bool corner = r == LINES - 1 && row.patch.redraw.back() == COLS - 1;
        if (cells > kSmallUpdateCells || corner) return {};
        plan.push_back(std::move(row));
    }
    return plan;
}

struct CursesBackend::PatchWriter {
    std::string out;
    int row = -1, col = -1;   // the terminal's cursor; -1: not known
    short fg = -1, bg = -1;   // the colours set; -1: the terminal's own
};

// Writes the patch between sc and rc, so the cursor ends where ncurses knows it and sgr0 leaves
// the attributes as ncurses left them; then curscr is told what the terminal shows, and the
// refresh after it has nothing left to send but the cursor's move. Sends nothing (ncurses draws
// it all) when a cell needs more than two colours.
bool CursesBackend::sendSmallUpdate(const std::vector<PatchRow>& rows)
{
    int y = 0, x = 0;
    getyx(curscr, y, x);
    PatchWriter w{patch_.save, y, x};
    // The cursor's row first: a typed character needs no move then.
    std::vector<const PatchRow*> order;
    for (const PatchRow& r : rows)
        if (r.row == y) order.push_back(&r);
    for (const PatchRow& r : rows)
        if (r.row != y) order.push_back(&r);
    for (const PatchRow* r : order)
        if (!writePatchRow(w, *r)) return false;
    w.out += patch_.reset + patch_.restore;
    for (const PatchRow& r : rows) mirrorInCurscr(r);
    wmove(curscr, y, x);
    sendRaw(w.out);
    return true;
}

bool CursesBackend::writePatchRow(PatchWriter& w, const PatchRow& row) const
{
    if (row.patch.shift != 0) {
        movePatchCursor(w, row.row, row.patch.shiftAt);
        w.out += shiftBytes(row.patch.shift);
    }
    for (int col : row.patch.redraw)
        if (!writePatchCell(w, row.row, col)) return false;
    return true;
}

bool CursesBackend::writePatchCell(PatchWriter& w, int row, int col) const
{
    PlainCell cell;
    if (!plainCellAt(row, col, utf8_, cell)) return false;
    movePatchCursor(w, row, col);
    if (cell.fg != w.fg) w.out += withParameters(patch_.foreground, cell.fg);
    if (cell.bg != w.bg) w.out += withParameters(patch_.background, cell.bg);
    w.fg = cell.fg;
    w.bg = cell.bg;
    w.out += cell.bytes;
    // After the last column the terminal wraps or holds the cursor: the next move is absolute.
    const bool lastColumn = col + 1 >= COLS;
    w.row = lastColumn ? -1 : row;
    w.col = lastColumn ? -1 : col + 1;
    return true;
}

// To (row, col): cup, hpa on the same row, or the unchanged cells in between written again
// when that is shorter.
void CursesBackend::movePatchCursor(PatchWriter& w, int row, int col) const
{
    if (w.row == row && w.col == col) return;
    const bool sameRow = w.row == row && w.col >= 0;
    const std::string jump = sameRow && patch_.column ? withParameters(patch_.column, col)
                                                      : withParameters(patch_.address, row, col);
    std::string gap;
    const bool rewrite = sameRow && col > w.col && cellsInColours(row, w.col, col, w.fg, w.bg, utf8_, jump.size(), gap);
    w.out += rewrite ? gap : jump;
    w.row = row;
    w.col = col;
}

std::string CursesBackend::shiftBytes(int shift) const
{
    const int n = std::abs(shift);
    const char* many = shift > 0 ? patch_.insert : patch_.remove;
    const std::string& one = shift > 0 ? patch_.insertOne : patch_.removeOne;
    if (many && (n > 1 || one.empty())) return withParameters(many, n);
    std::string out;
    for (int i = 0; i < n; ++i) out += one;
    return out;
}

// curscr is ncurses' picture of the terminal: it takes the same shift and the cells sent, so
// the next refresh compares against what is really there.
void CursesBackend::mirrorInCurscr(const PatchRow& row) const
{
    const RowPatch& p = row.patch;
    cchar_t cell;
    const wchar_t space[2] = {L' ', 0};
    setcchar(&cell, space, A_NORMAL, 0, nullptr);
    for (int i = 0; i < std::abs(p.shift); ++i) {
        wmove(curscr, row.row, p.shiftAt);
        if (p.shift > 0) wins_wch(curscr, &cell);
        else wdelch(curscr);
    }
    for (int col : p.redraw) {
        mvwin_wch(stdscr, row.row, col, &cell);
        mvwadd_wch(curscr, row.row, col, &cell);
    }
}

std::string CursesBackend::placeCursor(const ScreenGrid& grid)
{
    move(std::clamp(grid.cursorRow, 0, LINES - 1), std::clamp(grid.cursorCol, 0, std::min(grid.cols, COLS) - 1));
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
    if (!noticeShown_) {
        erase();
        attrset(A_NORMAL);
        // Wrapped rather than cut, each line centred, the block in the middle of the window.
        const std::vector<std::string> lines = sizeNoticeLines(COLS);
        const int count = std::min(static_cast<int>(lines.size()), LINES);
        const int top = (LINES - count + 1) / 2;
        for (int i = 0; i < count; ++i) {
            const int length = static_cast<int>(lines[i].size());
            mvaddnstr(top + i, (COLS - length) / 2, lines[i].c_str(), length);
        }
        noticeShown_ = true;
    }
    showCursor(CursorShape::Hidden);
    refresh();
}

// The modes the program holds while it owns the terminal: bracketed paste, meta sends escape,
// mouse, cursor shape.
void CursesBackend::sendModes(bool on)
{
    if (bracketedPaste_) sendRaw(on ? "\x1b[?2004h" : "\x1b[?2004l");
    if (metaSendsEscape_) sendRaw(on ? kMetaModeSaveAndSet : kMetaModeRestore);
    sendMouseMode(on);
    if (!on && cursorStyleSent_) sendRaw(cursorStyleReset_);
    cursorStyleSent_ = cursorStyleSent_ && on;
    shownCursor_ = -1;
}

void CursesBackend::sendMouseMode(bool on)
{
    on = on && mouseWanted_ && mouseSupported_;
    if (on == mouseOn_) return;
    sendRaw(on ? kMouseOn : kMouseOff);
    mouseOn_ = on;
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
            if (under == UnderNotice::Drop) continue;   // nothing acts unseen under the notice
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
        if (under == UnderNotice::Drop) continue;   // as waitInput drops it
        if (d.isMouse) return InputEvent{InputEvent::Kind::Mouse, {}, 0, d.mouse};
        return InputEvent{InputEvent::Kind::KeyPress, d.key, 0, {}};
    }
}

bool CursesBackend::inputPending()
{
    for (;;) {
        const DecodedKey d = frontKey(false);
        if (d.status == DecodedKey::Status::Complete && keyUnderNotice() == UnderNotice::Drop) {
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
