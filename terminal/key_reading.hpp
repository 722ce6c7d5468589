// The keys of the terminal as the console takes them: the input reader's bytes through the
// decoder, with the Esc pause, the signals' events (termination, the terminal gone, a resize, a
// stop) and the size notice, under which keys are dropped.
#pragma once
#include <optional>
#include "terminal/console_backend.hpp"
#include "terminal/frame_acknowledgement.hpp"
#include "terminal/input_reader.hpp"

// What the key reading asks of the screen it serves.
class KeyReadingScreen {
public:
    virtual ~KeyReadingScreen() = default;
    // The size the screen is drawn at; below 80 x 25 the size notice shows.
    virtual VioMode drawnSize() const = 0;
    // The window's size now, which may be ahead of drawnSize.
    virtual VioMode windowSize() = 0;
    // A SIGTSTP came: the terminal is handed back until the program is continued.
    virtual void stopForShell() = 0;
    // The Resize event about to go out: the screen takes the window's size.
    virtual void applyWindowSize() = 0;
};

class KeyReading {
public:
    explicit KeyReading(KeyReadingScreen& screen) : screen_(screen) {}

    void setDescriptor(int inFd) { reader_.setDescriptor(inFd); }
    KeyDecoder& decoder() { return reader_.decoder; }
    // The terminal's keys: the xterm forms, terminfo's strings and the tty's erase character
    // (as Backspace), learnt once the terminal is set up; put in when the first bytes are decoded.
    void learnKeys(char eraseChar);

    // The next whole key, mouse report, resize or termination; blocks.
    InputEvent wait();
    // The next event if one is there now; a lone ESC may cost the Esc pause.
    std::optional<InputEvent> poll();
    // A whole key already waits (those dropped under the notice do not count).
    bool pending();
    // Waits at most timeoutMs (-1: no limit) for an event, or for room to write on outFd (>= 0)
    // and, on a slow link, for the terminal to have taken the last frame.
    Readiness awaitReady(int timeoutMs, int outFd);
    // outFd takes output without blocking (or has an error, which the write finds), and the
    // terminal has taken the last frame where the link is slow.
    bool outputReady(int outFd);
    // The status request to send behind a frame of frameBytes (frame_acknowledgement.hpp), or nothing.
    std::string_view statusRequestFor(size_t frameBytes);
    // An answer still to come would reach the shell or an outside program: it is waited for, a
    // while at most, from a terminal that has answered before. Keys read meanwhile stay queued.
    void awaitAnswerInFlight();

    // The window's size changed while nobody read: the next event is a Resize.
    void markResizePending() { resizePending_ = true; }
    bool resizePending() const { return resizePending_; }

private:
    enum class UnderNotice { No, Drop, ResizeFirst };
    // What becomes of the key in front: Drop while the window is still too small; ResizeFirst
    // when it has grown and its resize was not applied yet (then it is made pending).
    UnderNotice keyUnderNotice();
    std::optional<InputEvent> signalledEvent();
    bool eventWaiting();
    std::optional<InputEvent> takeKey(const DecodedKey& key);
    static void fillKeys(KeyDecoder& decoder, char eraseChar);
    // Takes the terminal's answers to the status request that the reader dropped.
    void takeAnswers();

    KeyReadingScreen& screen_;
    InputReader reader_;
    FrameAcknowledgement acknowledgement_;   // the frames the terminal has taken
    bool escTimedOut_ = false;
    bool resizePending_ = false;
};
