// How much of the output the terminal has taken. A pseudo terminal buffers tens of kilobytes
// before a write blocks and reports no output queue (TIOCOUTQ stays 0), so a slow link behind
// it (ssh, a serial console) never looks busy at typing speed. A status request (DSR, CSI 5 n)
// behind a frame is answered (CSI 0 n) once the terminal has taken every byte before it: an
// answer that takes longer than a fast link would marks the link slow, and on a slow link one
// frame is in flight at a time, the next waiting for the answer to the last, so the screen
// shown is never more than a frame behind. A terminal that never answers is never waited for.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::string_view kStatusRequest = "\x1b[5n";
inline constexpr std::string_view kStatusAnswer = "\x1b[0n";

class FrameAcknowledgement {
public:
    // Later than this the answer marks the link slow, sooner fast.
    static constexpr int64_t kSlowAnswerMs = 40;
    // On a fast link one request in this many bytes, so a link that turns slow is noticed.
    static constexpr size_t kFastProbeBytes = 16 * 1024;
    // A slow link's answer that does not come within this no longer holds frames back.
    static constexpr int64_t kGiveUpMs = 4000;

    // The request to send behind a frame of frameBytes going out now, or nothing.
    std::string_view requestFor(size_t frameBytes, int64_t nowMs);
    // The terminal answered the request in flight.
    void answered(int64_t nowMs);
    // A frame may go out now: the link is not known slow, or its last frame was taken.
    bool mayPresent(int64_t nowMs) const;
    // Milliseconds until mayPresent turns true without an answer; -1: it is true already.
    int msUntilGivenUp(int64_t nowMs) const;
    bool slow() const { return slow_; }
    // A request is in flight to a terminal that answered one before: its answer is coming.
    bool awaitingAnswer() const { return inFlight_ && answeredBefore_; }

private:
    bool answeredBefore_ = false;
    bool inFlight_ = false;
    int64_t sentMs_ = 0;
    size_t bytesSinceRequest_ = kFastProbeBytes;   // the first frame asks
    bool slow_ = false;
};
