// The console on a real terminal, through ncursesw and terminfo.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include "terminal/cell_encoding.hpp"
#include "terminal/console_backend.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/multiplexer.hpp"
#include "terminal/frame_renderer.hpp"
#include "terminal/input_reader.hpp"
#include "terminal/terminal_output.hpp"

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
    void drawWithoutColours(bool on) override;
    // Leaves curses mode for an outside program and shows, on the normal screen, the grid's rows
    // above its cursor (the banner or command line just written), the cursor at the start of
    // its row, so the program's output follows them. resume() takes the terminal back.
    void suspend() override;
    void resume() override;
    void reportMouse(bool on) override;
    void reportMouseUnderScreen(bool on) override { mouseUnderScreen_ = on; }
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
    void learnKeys();
    void startColors();
    void draw(const ScreenGrid& grid);
    void startFullRepaint(int rows);
    VioMode cursesSize() const;
    std::string plainRow(const ScreenGrid& grid, int row) const;
    void sendRaw(const std::string& bytes);
    void flushOutput();
    // The window is below 80 x 25: the notice shows, and keys and mouse reports are dropped but
    // those that leave (leavesUnderNotice), which end the program as SIGTERM does.
    bool tooSmall() const;
    enum class UnderNotice { No, Drop, ResizeFirst };
    // What becomes of the key in front: Drop while the window is still too small; ResizeFirst
    // when it has grown and its resize was not applied yet (then it is made pending).
    UnderNotice keyUnderNotice();
    void showSizeNotice();
    void sendModes(bool on);
    void sendMouseMode(bool on);
    bool mouseAllowed() const;
    void applyTerminalSize();
    InputEvent terminate(int signal);
    std::optional<InputEvent> signalledEvent();
    bool eventWaiting();
    std::optional<InputEvent> takeKey(const DecodedKey& key);
    void stopForShell();

    State state_ = State::Closed;
    struct screen* screen_ = nullptr;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    int inFd_ = -1, outFd_ = -1;
    bool utf8_ = false;
    int colors_ = 0;                      // 0: monochrome (fewer than 8 colours, or drawn without them)
    int terminalColors_ = 0;              // what terminfo gives: 0, 8 or 16
    AttributeMap colourless_ = identityAttributes();   // how monochrome draws an attribute
    OutputStrings strings_;              // terminfo strings of the updates
    Multiplexer multiplexer_ = Multiplexer::None;
    std::unique_ptr<FrameRenderer> renderer_;   // what the terminal shows, and the update being composed
    std::string clearScreen_;             // the normal screen's clear and home
    std::string enterLineDrawing_, leaveLineDrawing_;
    LineDrawingSet lineDrawingSet_;       // the terminal's, once ncurses read it
    const ScreenGrid* presented_ = nullptr;
    const char* cursorStyle_ = nullptr;   // terminfo Ss, when the terminal has it
    std::string cursorStyleReset_;
    bool bracketedPaste_ = false;
    bool mouseSupported_ = false;         // the terminal sends SGR mouse reports when asked
    bool mouseWanted_ = false;            // reportMouse's setting
    bool mouseUnderScreen_ = false;       // reportMouseUnderScreen's setting
    bool mouseOn_ = false;                // the terminal was asked for reports and not told to stop
    bool metaSendsEscape_ = false;        // the terminal takes xterm's mode 1036
    bool raisedWindow_ = false;           // a resize request enlarged the window
    bool opening_ = false;                // what start sends waits for the first frame's write
    std::string emergencyReset_;

    bool noticeShown_ = false;
    bool scrollsDrawn_ = false;           // the grid's pending scrolls are on the terminal already (resume drew it)

    InputReader reader_;
    char eraseChar_ = 0;                  // the tty's erase character as found at open
    bool escTimedOut_ = false;
    bool resizePending_ = false;
};
