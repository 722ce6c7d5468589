// One update's bytes for a terminal, composed against what the terminal is known to be in:
// the cursor's place, the colours and attributes in force, the character set, the state sc
// last saved. A move is the shortest the terminal's terminfo offers (CR, relative steps, hpa,
// vpa, cup with default parameters left out, rc to the saved place with its colours), a change
// of colours one SGR sequence, and nothing is sent for what is already so. The update goes out
// in one write.
#pragma once
#include <optional>
#include <string>

// The colours and attributes text is drawn in; -1: the terminal's own colour.
struct Pen {
    int fg = -1, bg = -1;
    bool bold = false, reverse = false;
    int attr = -1;                  // the PC attribute it draws, -1: none
    bool operator==(const Pen&) const = default;
};

// The terminfo strings the output uses, read once for the terminal in use; nullptr or empty:
// the terminal lacks it.
struct OutputStrings {
    const char *cup = nullptr, *hpa = nullptr, *vpa = nullptr, *cuf = nullptr, *cub = nullptr, *cuu = nullptr,
               *cud = nullptr, *ich = nullptr, *dch = nullptr, *csr = nullptr, *ech = nullptr, *indn = nullptr, *rin = nullptr,
               *setaf = nullptr, *setab = nullptr, *rep = nullptr, *il = nullptr, *dl = nullptr;
    std::string cr, cuf1, cub1, cuu1, cud1, ich1, dch1, il1, dl1, ind, ri, el, sgr0, bold, rev, smacs, rmacs, sc, rc, clear,
        civis, cnorm, cvvis;
    bool bce = false;              // erasing and scrolling fill with the background in force
    bool lastColumnHolds = false;  // xenl: the cursor stays on a row whose last column was written
    bool autoMargin = false;
    bool ansiSgr = false;          // SGR strings merge into one CSI ... m
    bool restoreTakesPen = false;  // rc restores the colours sc saved (DECSC / DECRC)
    bool repeatsLast = false;      // rep is CSI n b after the character
};

// Reads the strings for the terminal ncurses set up; translatesNewline: the tty turns LF into
// CR LF on output, so LF is no cursor-down.
OutputStrings readOutputStrings(bool translatesNewline);

class TerminalOutput {
public:
    explicit TerminalOutput(const OutputStrings& strings) : s_(strings) {}

    // Nothing known any more: after an outside program, a stop, a resize, bytes of others.
    void forget();
    // With a pen, the cursor may come back by rc to a place saved earlier, where that and the
    // colours then set cost less than a move and the colours from the pen in force.
    void moveTo(int row, int col, const Pen* pen = nullptr);
    // The bytes moveTo(row, col) would send now.
    std::string moveBytes(int row, int col) const;
    void setPen(const Pen& pen);
    void setLineDrawing(bool on);
    // Text of width columns at the cursor; the cursor is unknown after the last column.
    void text(const std::string& bytes, int width, int terminalCols);
    // What repeats the character just written count more times (rep), empty when the terminal
    // cannot, the character is not printable ASCII, or rep is no shorter than its bytes again.
    std::string repeatBytes(const std::string& character, int count) const;
    void raw(const std::string& bytes) { out_ += bytes; }
    // A sequence after which the cursor's place is not known (csr, clear elsewhere).
    void rawMovingCursor(const std::string& bytes);
    void clearScreen();                      // the whole screen in the pen's background, cursor home
    void eraseToEnd();                       // el: the rest of the row in the pen's background

    // The cursor's place now and a point to come back to: sc written there later, rc at the
    // end, when that is shorter than the move back.
    struct Mark {
        size_t at = std::string::npos;
        int row = -1, col = -1;
        std::optional<Pen> pen;
        std::optional<bool> lineDrawing;
    };
    Mark mark() const { return {out_.size(), row_, col_, pen_, lineDrawing_}; }
    // Ends the update with the cursor at (row, col): a move, rc to the place saved earlier, or
    // rc with sc put in at a mark made at that place.
    void finishAt(int row, int col, const Mark& m);

    int row() const { return row_; }
    int col() const { return col_; }
    const std::optional<Pen>& pen() const { return pen_; }
    const std::optional<bool>& lineDrawing() const { return lineDrawing_; }
    const std::string& bytes() const { return out_; }
    // Writes what was composed in one call (retrying short writes and EINTR) and empties it.
    void flush(int fd);

private:
    // The state sc last saved in the terminal: the cursor's place, colours, character set.
    struct Saved {
        int row = -1, col = -1;
        std::optional<Pen> pen;
        std::optional<bool> lineDrawing;
    };
    std::string sgrBytes(const std::optional<Pen>& from, const Pen& to) const;
    std::string charsetBytes(const std::optional<bool>& from, const std::optional<bool>& to) const;
    void restore();
    std::string horizontal(int from, int to) const;
    std::string vertical(int from, int to) const;

    const OutputStrings& s_;
    std::string out_;
    int row_ = -1, col_ = -1;
    std::optional<Pen> pen_;
    std::optional<bool> lineDrawing_;
    std::optional<Saved> saved_;
    size_t restoredUpTo_ = 0;   // out_ up to here holds an rc: an sc put in before it would change what it restores
};
