// The console on a real terminal, through ncursesw and terminfo: ncurses' hold on the terminal
// (terminal/curses_session), the keys (terminal/key_reading), the modes held while the program
// runs (terminal/held_modes) and the frame renderer (terminal/frame_renderer), composed.
#pragma once
#include <memory>
#include <string>
#include "terminal/colour_choice.hpp"
#include "terminal/console_backend.hpp"
#include "terminal/curses_session.hpp"
#include "terminal/frame_renderer.hpp"
#include "terminal/held_modes.hpp"
#include "terminal/key_reading.hpp"
#include "terminal/multiplexer.hpp"
#include "terminal/terminal_output.hpp"

class CursesBackend : public ConsoleBackend, private KeyReadingScreen {
public:
    // Takes the terminal on the two descriptors into curses mode on the alternate screen.
    // nullptr when terminfo does not know the terminal or it cannot address the cursor;
    // error then says why.
    static std::unique_ptr<CursesBackend> open(int inFd, int outFd, std::string& error);
    ~CursesBackend() override;

    void present(ScreenGrid& grid) override;
    InputEvent waitInput() override { return keys_.wait(); }
    bool inputPending() override { return keys_.pending(); }
    std::optional<InputEvent> pollInput() override { return keys_.poll(); }
    Readiness awaitReady(int timeoutMs, bool forOutput) override { return keys_.awaitReady(timeoutMs, forOutput ? outFd_ : -1); }
    bool outputReady() override { return keys_.outputReady(outFd_); }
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
    bool start(int inFd, int outFd);
    void learnTerminal(const char* term);
    void draw(const ScreenGrid& grid);
    void startFullRepaint(int rows);
    void sendRaw(const std::string& bytes);
    void flushOutput();
    void showSizeNotice();
    void sendModes(bool on);
    void sendMouseMode(bool on);
    bool mouseAllowed() const;
    // What the key reading asks of the screen.
    VioMode drawnSize() const override { return session_.size(); }
    VioMode windowSize() override { return terminalSize(); }
    void stopForShell() override;
    void applyWindowSize() override;

    State state_ = State::Closed;
    CursesSession session_;
    KeyReading keys_{*this};
    int outFd_ = -1;
    ColourChoice colours_;
    OutputStrings strings_;               // terminfo strings of the updates
    Multiplexer multiplexer_ = Multiplexer::None;
    HeldModes modes_;
    std::unique_ptr<FrameRenderer> renderer_;   // what the terminal shows, and the update being composed
    std::string clearScreen_;             // the normal screen's clear and home
    LineDrawingSet lineDrawingSet_;       // the terminal's, once ncurses read it
    const ScreenGrid* presented_ = nullptr;
    bool mouseWanted_ = false;            // reportMouse's setting
    bool mouseUnderScreen_ = false;       // reportMouseUnderScreen's setting
    bool mouseOn_ = false;                // the terminal was asked for reports and not told to stop
    bool raisedWindow_ = false;           // a resize request enlarged the window
    bool opening_ = false;                // what start sends waits for the first frame's write
    std::string emergencyReset_;
    bool noticeShown_ = false;
    bool scrollsDrawn_ = false;           // the grid's pending scrolls are on the terminal already (resume drew it)
};
