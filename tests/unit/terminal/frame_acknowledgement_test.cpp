// The frames a slow link has in flight: the status request behind a frame, the answer's delay
// deciding whether the link is slow, and a slow link's next frame waiting for the answer.
#include <gtest/gtest.h>
#include "terminal/frame_acknowledgement.hpp"

namespace {

using Ack = FrameAcknowledgement;

TEST(FrameAcknowledgement, AFastLinkIsAskedRarelyAndNeverWaitedFor) {
    Ack ack;
    EXPECT_EQ(ack.requestFor(3000, 0), kStatusRequest) << "the first frame asks";
    EXPECT_EQ(ack.requestFor(200, 1), "") << "one request in flight at a time";
    EXPECT_TRUE(ack.mayPresent(1)) << "the link is not known slow";
    // A request is out at this point, yet the link counts as awaiting an answer only once an
    // earlier delay has shown it to be slow.
    EXPECT_FALSE(ack.awaitingAnswer()) << "the terminal may never answer";
    ack.answered(2);
    EXPECT_FALSE(ack.slow());
    size_t sent = 0;
    int requests = 0;
    for (int64_t ms = 10; sent < 3 * Ack::kFastProbeBytes; ms += 10, sent += 500) {
        EXPECT_TRUE(ack.mayPresent(ms));
        // Answering 1 ms after each request keeps the link fast and frees the single slot, so only
        // the byte count decides when the next request goes out.
        if (!ack.requestFor(500, ms).empty()) ++requests, ack.answered(ms + 1);
    }
    EXPECT_EQ(requests, 3) << "one request in kFastProbeBytes";
}

TEST(FrameAcknowledgement, ASlowLinkHasOneFrameInFlight) {
    Ack ack;
    ASSERT_EQ(ack.requestFor(3000, 0), kStatusRequest);
    EXPECT_TRUE(ack.mayPresent(1000)) << "before the first answer nothing is known";
    // The delay runs from the request at 0, so this answer took 3000 ms.
    ack.answered(3000);
    EXPECT_TRUE(ack.slow());
    for (int frame = 0; frame < 3; ++frame) {
        const int64_t sentMs = 4000 + frame * 1000;
        EXPECT_TRUE(ack.mayPresent(sentMs));
        EXPECT_EQ(ack.requestFor(180, sentMs), kStatusRequest) << "every frame asks";
        EXPECT_FALSE(ack.mayPresent(sentMs + 100)) << "the next frame waits for the answer";
        EXPECT_TRUE(ack.awaitingAnswer());
        // The wait counts from the request, not from the call: 100 ms after sending, kGiveUpMs -
        // 100 remain.
        EXPECT_EQ(ack.msUntilGivenUp(sentMs + 100), Ack::kGiveUpMs - 100);
        ack.answered(sentMs + 200);
        EXPECT_TRUE(ack.slow());
    }
}

TEST(FrameAcknowledgement, AnAnswerThatDoesNotComeHoldsFramesBackOnlySoLong) {
    Ack ack;
    ack.requestFor(3000, 0);
    ack.answered(500);
    ASSERT_TRUE(ack.slow());
    ASSERT_EQ(ack.requestFor(180, 1000), kStatusRequest);
    EXPECT_FALSE(ack.mayPresent(1000 + Ack::kGiveUpMs - 1));
    // The limit itself already counts as given up, and from there msUntilGivenUp returns -1
    // instead of 0.
    EXPECT_TRUE(ack.mayPresent(1000 + Ack::kGiveUpMs));
    EXPECT_EQ(ack.msUntilGivenUp(1000 + Ack::kGiveUpMs), -1);
    ack.answered(1000 + Ack::kGiveUpMs + 10);
    EXPECT_TRUE(ack.slow());
    // The fixed 7000 must stay later than 1010 + kGiveUpMs, or the test's clock would run
    // backwards.
    ack.requestFor(180, 7000);
    ack.answered(7005);
    EXPECT_FALSE(ack.slow()) << "a quick answer makes the link fast again";
    // Back on a fast link, 180 bytes are too few to ask again.
    EXPECT_EQ(ack.requestFor(180, 7010), "");
}

TEST(FrameAcknowledgement, AnAnswerWithoutARequestChangesNothing) {
    Ack ack;
    ack.requestFor(3000, 0);
    ack.answered(1);
    // The request at 0 was settled at 1; measured against it again, this answer would look 5000 ms
    // late and turn the link slow.
    ack.answered(5000);   // someone else's request
    EXPECT_FALSE(ack.slow());
    EXPECT_TRUE(ack.mayPresent(5000));
}

}  // namespace
