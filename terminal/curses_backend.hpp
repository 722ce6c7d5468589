// The console on a real terminal, through ncursesw and terminfo.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include "terminal/console_backend.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/row_patch.hpp"

struct screen;   // ncurses' SCREEN

class CursesBackend : public ConsoleBackend {
public:
    // Takes the terminal on the two descriptors into curses mode on the alternate screen.
    // nullptr when terminfo does not know the terminal or it cannot address the cursor;
    // error then says why.
    static std::unique_ptr<CursesBackend> open(int inFd, int outFd, std::string& error);
    ~CursesBackend() override;

    void present(ScreenGrid& grid) override;
    InputEvent waitInput() override;
    bool inputPending() override;
    std::optional<InputEvent> pollInput() override;
    Readiness awaitReady(int timeoutMs, bool forOutput) override;
    bool outputReady() override;
    VioMode terminalSize() override;
    void requestTerminalSize(int rows, int cols) override;
    void setColourlessAttributes(const AttributeMap& map) override;
    // Leaves curses mode for an outside program and shows, on the normal screen, the grid's rows
    // above its cursor (the banner or command line just written), the cursor at the start of
    // its row, so the program's output follows them. resume() takes the terminal back.
    void suspend() override;
    void resume() override;
    void reportMouse(bool on) override;
    // Leaves curses mode for good: normal screen, cursor visible in its default shape,
    // bracketed paste off, the tty modes found at open.
    void close();
    // What undoes the terminal modes set at open, for a signal handler that cannot use curses.
    const std::string& emergencyReset() const { return emergencyReset_; }

private:
    enum class State { Active, Suspended, Closed };
    CursesBackend() = default;
    bool start(int inFd, int outFd, std::string& error);
    void setInputAndOutputModes();
    void learnTerminal(const char* term);
    void learnPatchStrings();
    void startColors();
    short pairOf(int fg, int bg);
    struct PatchRow {
        int row = 0;
        RowPatch patch;
    };
    struct PatchWriter;
    void startFullRepaint(int rows, int cols);
    void replayScrolls(const std::vector<ScrollOp>& scrolls);
    void drawChangedCells(const ScreenGrid& grid, int rows);
    void drawCell(const ScreenGrid& grid, int row, int col);
    std::vector<PatchRow> planSmallUpdate(const ScreenGrid& grid, int rows) const;
    bool sendSmallUpdate(const std::vector<PatchRow>& rows);
    bool writePatchRow(PatchWriter& w, const PatchRow& row) const;
    bool writePatchCell(PatchWriter& w, int row, int col) const;
    void movePatchCursor(PatchWriter& w, int row, int col) const;
    std::string shiftBytes(int shift) const;
    void mirrorInCurscr(const PatchRow& row) const;
    std::string plainRow(const ScreenGrid& grid, int row) const;
    std::string placeCursor(const ScreenGrid& grid);   // returns the shape's bytes to send
    std::string showCursor(CursorShape shape);
    void sendRaw(const std::string& bytes);
    // The window is below 80 x 25: the notice shows, and keys and mouse reports are dropped.
    bool tooSmall() const;
    enum class UnderNotice { No, Drop, ResizeFirst };
    // What becomes of the key in front: Drop while the window is still too small; ResizeFirst
    // when it has grown and its resize was not applied yet (then it is made pending).
    UnderNotice keyUnderNotice();
    void showSizeNotice();
    void sendModes(bool on);
    void sendMouseMode(bool on);
    void applyTerminalSize();
    InputEvent terminate(int signal);
    std::optional<InputEvent> signalledEvent();
    bool eventWaiting();
    DecodedKey frontKey(bool escTimeout);
    bool readInput();
    void stopForShell();

    State state_ = State::Closed;
    struct screen* screen_ = nullptr;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    int inFd_ = -1, outFd_ = -1;
    bool utf8_ = false;
    int colors_ = 0;                      // 0: monochrome (fewer than 8 colours)
    AttributeMap colourless_ = identityAttributes();   // how monochrome draws an attribute
    short pairs_[16][8] = {};             // 0: not allocated yet
    int nextPair_ = 1;
    bool greyHasPair_ = false;            // light grey on black has a pair; pair 0 is the terminal's own
    struct PatchStrings {                 // terminfo strings of the small updates; empty, null: missing
        std::string save, restore, reset, insertOne, removeOne;
        const char* address = nullptr;
        const char* column = nullptr;
        const char* foreground = nullptr;
        const char* background = nullptr;
        const char* insert = nullptr;
        const char* remove = nullptr;
    } patch_;
    bool smallUpdates_ = false;           // the terminal has what sendSmallUpdate needs
    std::string clearScreen_;             // the normal screen's clear and home
    std::string enterLineDrawing_, leaveLineDrawing_;
    const ScreenGrid* presented_ = nullptr;
    const char* cursorStyle_ = nullptr;   // terminfo Ss, when the terminal has it
    std::string cursorStyleReset_;
    bool cursorStyleSent_ = false;        // the terminal has a shape of ours to undo
    bool bracketedPaste_ = false;
    bool mouseSupported_ = false;         // the terminal sends SGR mouse reports when asked
    bool mouseWanted_ = false;            // reportMouse's setting
    bool mouseOn_ = false;                // the terminal was asked for reports and not told to stop
    bool metaSendsEscape_ = false;        // the terminal takes xterm's mode 1036
    bool raisedWindow_ = false;           // a resize request enlarged the window
    std::string emergencyReset_;

    std::vector<Cell> shadow_;            // what the terminal shows, shadowRows_ x shadowCols_
    int shadowRows_ = 0;
    int shadowCols_ = 80;                 // the grid's width: 80, or the terminal's in the wide layout
    bool noticeShown_ = false;
    int shownCursor_ = -1;                // a CursorShape, -1 when unknown

    KeyDecoder decoder_{KeyTrie{}};        // the terminal's own keys go in at open (learnTerminal)
    std::string input_;                   // bytes read; those from inputUsed_ on are not decoded yet
    size_t inputUsed_ = 0;
    bool escTimedOut_ = false;
    bool resizePending_ = false;
    bool terminalGone_ = false;
};

// Puts the key strings terminfo gives for the terminal in use before the table's entries.
void addTerminfoKeys(KeyTable& table);
