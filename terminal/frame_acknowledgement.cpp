/*
 * Times one status request at a time, from requestFor to answered; the measured delay sets slow_,
 * which decides whether later frames wait for their answer.
 */
#include "terminal/frame_acknowledgement.hpp"

std::string_view FrameAcknowledgement::requestFor(size_t frameBytes, int64_t nowMs)
{
    bytesSinceRequest_ += frameBytes;
    if (inFlight_ || (!slow_ && bytesSinceRequest_ < kFastProbeBytes)) return {};
    inFlight_ = true;
    sentMs_ = nowMs;
    bytesSinceRequest_ = 0;
    return kStatusRequest;
}

void FrameAcknowledgement::answered(int64_t nowMs)
{
    if (!inFlight_) return;   // an answer to someone else's request
    inFlight_ = false;
    answeredBefore_ = true;
    slow_ = nowMs - sentMs_ > kSlowAnswerMs;
}

bool FrameAcknowledgement::mayPresent(int64_t nowMs) const { return msUntilGivenUp(nowMs) < 0; }

int FrameAcknowledgement::msUntilGivenUp(int64_t nowMs) const
{
    if (!inFlight_ || !slow_) return -1;
    const int64_t left = sentMs_ + kGiveUpMs - nowMs;
    // Sent at 1000, this gives 500 at 4500 and -1 from 5000 on; the request still counts as in
    // flight, so requestFor sends no other until answered.
    return left > 0 ? static_cast<int>(left) : -1;
}
