// The terminal's input bytes, decoded into whole keys and mouse reports, and the one wait of
// the terminal layer: for input, for room to write, for a signal's event, or for a time.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include "terminal/console_backend.hpp"
#include "terminal/key_decoder.hpp"

class InputReader {
public:
    KeyDecoder decoder{KeyTrie{}};   // the terminal's own keys go in before the first key is decoded
    // Puts them in, once, when the first bytes are decoded: no key waits on them, and the
    // first frame goes out before them.
    std::function<void(KeyDecoder&)> learnKeys;

    void setDescriptor(int inFd) { inFd_ = inFd; }
    // Drops the bytes in front that decode to no key; the key then in front (not consumed), or
    // Incomplete when the bytes left are empty or the start of a key. A decoded key only
    // changes the decoder's state when it is dropped (the paste markers), so it can be decoded
    // again.
    DecodedKey front(bool escTimeout);
    void consume(const DecodedKey& key) { used_ += key.used; }
    // Bytes are waiting that decode to nothing whole yet: an Esc or a cut-off sequence.
    bool holdsPartOfAKey() const { return used_ < input_.size(); }
    // The terminal's end was read, or a read failed for good.
    bool terminalGone() const { return gone_; }
    // Answers to the status request (CSI 0 n) dropped since the last call, and when the last
    // was dropped (steady clock milliseconds, as ConsoleBackend::clockMs).
    struct StatusAnswers {
        int count = 0;
        int64_t lastMs = 0;
    };
    StatusAnswers takeStatusAnswers() { return std::exchange(statusAnswers_, {}); }

    // What to wait for: input (and what came is read), the signal descriptor (its events are
    // drained), room to write on outFd (>= 0).
    struct Wait {
        bool input = true;
        bool signals = true;
        int outFd = -1;
    };
    enum class Woke { Ready, Output, Timeout, Interrupted };
    // Waits up to timeoutMs (-1: no limit, 0: only looks). Output when outFd has room (or an
    // error there), before any input is read; Ready when input or a signal's event was taken.
    Woke wait(int timeoutMs, const Wait& what);
    // The last wait read bytes.
    bool lastWaitRead() const { return lastRead_; }

    // The event a decoded key makes: a key press, or a mouse report stamped with the time it
    // was taken.
    static InputEvent eventOf(const DecodedKey& key);

private:
    bool readInput();

    int inFd_ = -1;
    std::string input_;   // bytes read; those from used_ on are not decoded yet
    size_t used_ = 0;
    bool gone_ = false;
    bool lastRead_ = false;
    StatusAnswers statusAnswers_;
};
