/*
 * Plays the terminal for a program under test, using libvterm, so that a test can read what was
 * drawn. feed() runs the program's output through the parser, and Callbacks stores what comes of
 * it during that call: mode changes in properties_, the terminal's answers in replies_, a wish for
 * another size in resizeRequest_. The caller collects the last two with the take functions and
 * must itself pass the answers on and carry out the resize. Text, colour and cursor queries ask
 * libvterm directly, so they show all that has been fed so far.
 */
#include "support/pty_screen.hpp"

#include <ostream>
#include <vterm.h>

namespace {

// libvterm marks the right half of a wide character with this value in chars[0].
constexpr uint32_t kWideContinuation = 0xFFFFFFFF;

// U+20AC takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int paletteIndex(const VTermColor& colour, bool isDefault) {
    // The default flag is tested first because libvterm sets it beside the colour's indexed or RGB
    // type.
    if (isDefault) return CellColors::kDefault;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return CellColors::kDirect;
}

// -1 when the colour has no PC number.
int pcColourOf(int index, int defaultColour) {
    // The default comes before the range check, which turns away direct colours and the palette
    // beyond the first 16.
    if (index == CellColors::kDefault) return defaultColour;
    if (index < 0 || index > 15) return -1;
    return pcColourOfAnsi(index);
}

TerminalCursorShape shapeOf(int vtermShape) {
    if (vtermShape == VTERM_PROP_CURSORSHAPE_UNDERLINE) return TerminalCursorShape::Underline;
    if (vtermShape == VTERM_PROP_CURSORSHAPE_BAR_LEFT) return TerminalCursorShape::Bar;
    return TerminalCursorShape::Block;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const CellColors& colors) {
    return out << "{fg " << colors.fg << ", bg " << colors.bg << (colors.bold ? ", bold" : "")
               << (colors.reverse ? ", reverse" : "") << "}";
}

int pcColourOfAnsi(int index) {
    // ANSI has red in bit 0 and blue in bit 2, the PC the reverse, so these two swap while green
    // and brightness stay: 1 becomes 4, 3 becomes 6, 9 becomes 12. Meant for 0 to 15.
    return (index & 0b1010) | ((index & 1) << 2) | ((index & 4) >> 2);
}

int pcAttributeOf(const CellColors& colors) {
    int fg = pcColourOf(colors.fg, 7);
    int bg = pcColourOf(colors.bg, 0);
    // Has to precede the bold step, which would turn -1 into 7.
    if (fg < 0 || bg < 0) return -1;
    // Bold brightens the foreground before any swap, so in reverse the bright colour ends up as
    // background. ANSI 1 on 4 in bold is 12 on 1, or 0x1C; reversed it is 0xC1.
    if (colors.bold && fg < 8) fg += 8;
    if (colors.reverse) std::swap(fg, bg);
    return fg | (bg << 4);
}

// Nested so that these functions can reach private members. self is the PtyScreen given at
// registration, and a result of 1 tells libvterm the event was handled.
struct PtyScreen::Callbacks {
    // Besides answers to queries, the bytes libvterm makes for keys and mouse events arrive here,
    // which mouse() and applicationCursorKeys() depend on.
    static void output(const char* bytes, size_t length, void* self) {
        static_cast<PtyScreen*>(self)->replies_.append(bytes, length);
    }

    static int termProp(VTermProp prop, VTermValue* value, void* self) {
        TerminalProperties& p = static_cast<PtyScreen*>(self)->properties_;
        switch (prop) {
        case VTERM_PROP_CURSORVISIBLE: p.cursorVisible = value->boolean; break;
        case VTERM_PROP_CURSORBLINK: p.cursorBlink = value->boolean; break;
        case VTERM_PROP_CURSORSHAPE: p.cursorShape = shapeOf(value->number); break;
        case VTERM_PROP_ALTSCREEN: p.altScreen = value->boolean; break;
        case VTERM_PROP_MOUSE: p.mouseReports = value->number != VTERM_PROP_MOUSE_NONE; break;
        default: break;
        }
        return 1;
    }

    static int bell(void* self) {
        ++static_cast<PtyScreen*>(self)->properties_.bellCount;
        return 1;
    }

    // Window operations libvterm leaves alone: 8 (resize request) and 18 (report the size).
    static int csi(const char* leader, const long args[], int argCount, const char* intermediates,
                   char command, void* self) {
        // Only a plain CSI ... t is taken; 0 leaves the sequence unhandled.
        if (command != 't' || (leader && *leader) || (intermediates && *intermediates) || argCount < 1) return 0;
        PtyScreen& screen = *static_cast<PtyScreen*>(self);
        long op = CSI_ARG(args[0]);
        if (op == 8 && argCount >= 3) {
            int rows = static_cast<int>(CSI_ARG_OR(args[1], 0));
            int cols = static_cast<int>(CSI_ARG_OR(args[2], 0));
            // A missing or zero size keeps the present one: at 24 by 80, ESC [ 8;0;100 t asks for
            // 24 by 100. A newer request replaces one not yet taken.
            screen.resizeRequest_ = ResizeRequest{rows > 0 ? rows : screen.rows(), cols > 0 ? cols : screen.cols()};
            return 1;
        }
        if (op == 18) {
            screen.replies_ += "\x1b[8;" + std::to_string(screen.rows()) + ";" + std::to_string(screen.cols()) + "t";
            return 1;
        }
        return 0;
    }
};

PtyScreen::PtyScreen(int rows, int cols) {
    // Both tables are static because libvterm keeps the pointers and uses them after the
    // constructor has returned. It keeps this as well, so the object must not change its address.
    static const VTermScreenCallbacks screenCallbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = &Callbacks::termProp;
        c.bell = &Callbacks::bell;
        return c;
    }();
    static const VTermParserCallbacks fallbacks = [] {
        VTermParserCallbacks c{};
        c.csi = &Callbacks::csi;
        return c;
    }();
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &Callbacks::output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &screenCallbacks, this);
    vterm_screen_set_unrecognised_fallbacks(screen_, &fallbacks, this);
    // Without this libvterm has no second buffer and ignores a switch to the alternate screen.
    vterm_screen_enable_altscreen(screen_, 1);
    // Keeps bold from changing the palette index, as pcAttributeOf adds the brightness itself.
    vterm_state_set_bold_highbright(vterm_obtain_state(vt_), 0);
    // Comes after the callbacks are set, so the initial properties reach termProp.
    vterm_screen_reset(screen_, 1);
}

PtyScreen::~PtyScreen() {
    vterm_free(vt_);
}

void PtyScreen::feed(std::string_view bytes) {
    // A sequence or character split between two calls is completed by the next one, as libvterm
    // keeps the parser's state.
    vterm_input_write(vt_, bytes.data(), bytes.size());
}

std::string PtyScreen::takeReplies() {
    return std::exchange(replies_, {});
}

std::optional<ResizeRequest> PtyScreen::takeResizeRequest() {
    return std::exchange(resizeRequest_, std::nullopt);
}

void PtyScreen::resize(int rows, int cols) {
    // Changes the emulated screen only; the program learns of a new size through its pty.
    vterm_set_size(vt_, rows, cols);
}

// libvterm 0.1 reports the mouse whether or not the program asked, in X10 form then; a
// terminal reports nothing until asked.
void PtyScreen::mouse(int row, int col, int button, bool pressed) {
    if (!properties_.mouseReports) return;
    // The move comes first because the button event has no position of its own and is reported
    // where the mouse last was.
    vterm_mouse_move(vt_, row, col, VTERM_MOD_NONE);
    vterm_mouse_button(vt_, button, pressed, VTERM_MOD_NONE);
}

// Finds the mode by pressing Up and looking at the bytes produced: ESC O A means application mode.
// They are then cut off again, leaving earlier replies untouched.
bool PtyScreen::applicationCursorKeys() {
    size_t before = replies_.size();
    vterm_keyboard_key(vt_, VTERM_KEY_UP, VTERM_MOD_NONE);
    bool application = replies_.compare(before, std::string::npos, "\x1bOA") == 0;
    replies_.resize(before);
    return application;
}

int PtyScreen::rows() const {
    int rows = 0, cols = 0;
    vterm_get_size(vt_, &rows, &cols);
    return rows;
}

int PtyScreen::cols() const {
    int rows = 0, cols = 0;
    vterm_get_size(vt_, &rows, &cols);
    return cols;
}

void PtyScreen::appendCell(std::string& out, int row, int col) const {
    VTermScreenCell cell{};
    if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell)) return;
    // The left half has already given the whole character, so a wide one appears once and the text
    // has fewer characters than columns.
    if (cell.chars[0] == kWideContinuation) return;
    if (cell.chars[0] == 0) {
        out += ' ';
        return;
    }
    // One cell may hold a base character and its combining marks, so all of them are written.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) appendUtf8(out, cell.chars[i]);
}

std::string PtyScreen::text(int row, int col, int count) const {
    std::string out;
    for (int c = col; c < col + count && c < cols(); ++c) appendCell(out, row, c);
    return out;
}

std::string PtyScreen::rowText(int row) const {
    std::string out = text(row, 0, cols());
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // erased.
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

// Gives 0 outside the screen and on the right half of a wide character. Combining marks are left
// out, unlike in text().
char32_t PtyScreen::cellChar(int row, int col) const {
    VTermScreenCell cell{};
    if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell)) return 0;
    if (cell.chars[0] == kWideContinuation) return 0;
    return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

int PtyScreen::cellWidth(int row, int col) const {
    VTermScreenCell cell{};
    if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell)) return 1;
    return cell.width;
}

CellColors PtyScreen::cellColors(int row, int col) const {
    VTermScreenCell cell{};
    if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell)) return {};
    // Reverse is passed on as a flag, with fg and bg unswapped; pcAttributeOf does the swap.
    return CellColors{paletteIndex(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)),
                      paletteIndex(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)), cell.attrs.bold != 0,
                      cell.attrs.reverse != 0};
}

// Row and column count from 0.
std::pair<int, int> PtyScreen::cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return {pos.row, pos.col};
}
