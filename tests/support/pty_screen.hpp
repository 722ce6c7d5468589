// The emulated terminal: libvterm in UTF-8 mode with its alternate screen enabled and bold
// not brightening colours, so a cell keeps the palette index the program chose.
//
// Colours are palette indices as the program sent them: SGR 30-37 and 40-47 are 0-7,
// SGR 90-97 and 100-107 are 8-15, SGR 38;5;n and 48;5;n are n. CellColors::kDefault stands for
// "no colour chosen" (SGR 39/49, the reset state), CellColors::kDirect for 24-bit SGR 38;2;r;g;b.
// Reverse video is reported as an attribute; fg and bg stay as sent.
#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct VTerm;
struct VTermScreen;

struct CellColors {
    static constexpr int kDefault = -1;
    static constexpr int kDirect = -2;
    int fg = kDefault;          // palette index 0-255, kDefault or kDirect
    int bg = kDefault;
    bool bold = false;
    bool reverse = false;
    bool operator==(const CellColors&) const = default;
};
std::ostream& operator<<(std::ostream& out, const CellColors& colors);

// ANSI palette index 0-15 to PC colour number: the two orders differ by swapping bits 0 and 2.
int pcColourOfAnsi(int index);

// The PC attribute byte a user sees in a cell: foreground PC colour in bits 0-3, background in
// bits 4-6 (bit 7 when the background is one of the bright colours 8-15). The default colours
// count as 7 on 0; bold makes a foreground below 8 bright; reverse swaps the two colours after
// that. -1 when a colour has no PC equivalent (index above 15, 24-bit colour).
int pcAttributeOf(const CellColors& colors);

enum class TerminalCursorShape { Block, Underline, Bar };

// What the program set through modes and DECSCUSR, as libvterm reports it.
struct TerminalProperties {
    bool cursorVisible = true;
    bool cursorBlink = true;
    TerminalCursorShape cursorShape = TerminalCursorShape::Block;
    bool altScreen = false;
    int bellCount = 0;
    bool mouseReports = false;   // mode 1000, 1002 or 1003 is on
};

struct ResizeRequest {
    int rows = 0;
    int cols = 0;
};

class PtyScreen {
public:
    PtyScreen(int rows, int cols);
    ~PtyScreen();
    PtyScreen(const PtyScreen&) = delete;
    PtyScreen& operator=(const PtyScreen&) = delete;

    // Interprets program output. Answers to terminal queries (DSR, DA, CSI 18 t ...) collect
    // for takeReplies; a resize request (CSI 8;rows;cols t) is kept for takeResizeRequest.
    void feed(std::string_view bytes);
    std::string takeReplies();
    std::optional<ResizeRequest> takeResizeRequest();
    void resize(int rows, int cols);

    // Whether the program switched the cursor keys to their ESC O form (DECCKM).
    bool applicationCursorKeys();
    // The mouse at a cell (from 0) and a button pressed or released (1 left, 4 and 5 the
    // wheel); what the terminal reports of it, in the form the program asked for, collects
    // for takeReplies.
    void mouse(int row, int col, int button, bool pressed);

    int rows() const;
    int cols() const;
    // UTF-8 of the row without trailing blanks; empty cells are blanks, a wide character counts once.
    std::string rowText(int row) const;
    // UTF-8 of count cells from (row, col), trailing blanks kept.
    std::string text(int row, int col, int count) const;
    // The character of a cell: U' ' for an empty cell, 0 on the right half of a wide character
    // and outside the screen.
    char32_t cellChar(int row, int col) const;
    int cellWidth(int row, int col) const;   // 2 on the left half of a wide character, else 1
    CellColors cellColors(int row, int col) const;
    std::pair<int, int> cursor() const;       // row, col
    const TerminalProperties& properties() const { return properties_; }

private:
    struct Callbacks;           // libvterm's callbacks, in the .cpp
    friend struct Callbacks;
    void appendCell(std::string& out, int row, int col) const;

    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    std::string replies_;
    std::optional<ResizeRequest> resizeRequest_;
    TerminalProperties properties_;
};
