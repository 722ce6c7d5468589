// Behind a slow link the terminal takes a frame long after it was written. The program asks
// for the terminal's status behind a frame; once an answer came late, each frame waits until
// the last one was taken, and what then goes out is the latest screen, not the ones between.
#include "e2e/e2e_fixture.hpp"

namespace {

class SlowLink : public E2ETest {
protected:
    void SetUp() override {
        E2ETest::SetUp();
        std::string descriptions;
        for (int i = 0; i < 10; ++i) {
            const std::string name = "file" + std::to_string(100 + i) + ".txt";
            writeFile(name, "x");
            descriptions += name + " About " + name + "\r\n";
        }
        writeFile("DESCRIPT.ION", descriptions);
    }
};

bool counterShows(const PtyTerminal& t, int entry) {
    return t.rowText(0).find("Entry   " + std::to_string(entry) + " of") != std::string::npos;
}

}  // namespace

TEST_F(SlowLink, TheNextFrameWaitsForTheLastToBeTakenAndShowsTheLatestScreen) {
    auto t = start({.holdStatusAnswers = true});
    ASSERT_TRUE(waitForList(*t));
    ASSERT_TRUE(t->waitUntil([&] { return t->statusRequests() == 1; }, 5000, "the first frame's status request"));
    ASSERT_TRUE(t->waitForQuiet(200));   // the answer comes later than a fast link's would
    ASSERT_EQ(t->answerHeldStatus(), 1);
    t->type("<Down>");
    ASSERT_TRUE(t->waitUntil([&] { return counterShows(*t, 2) && t->statusRequests() == 2; }, 5000,
                             "the Down's frame with its request"));
    t->type("<Down>");
    t->type("<Down>");
    t->type("<Down>");
    ASSERT_TRUE(t->waitForQuiet(300));
    EXPECT_TRUE(counterShows(*t, 2)) << "nothing more goes out before the last frame was taken:\n" << t->screenDump();
    EXPECT_EQ(t->statusRequests(), 2);
    ASSERT_EQ(t->answerHeldStatus(), 1);
    ASSERT_TRUE(t->waitUntil([&] { return counterShows(*t, 5); }, 5000, "the latest screen"));
    ASSERT_TRUE(t->waitForQuiet(150));
    EXPECT_EQ(t->statusRequests(), 3) << "one frame for the three Downs";
    ASSERT_TRUE(waitForStatus(*t, "file102.txt"));
}

TEST_F(SlowLink, ATerminalThatNeverAnswersIsNeverWaitedFor) {
    auto t = start({.holdStatusAnswers = true});
    ASSERT_TRUE(waitForList(*t));
    for (int entry = 2; entry <= 4; ++entry) {
        t->type("<Down>");
        ASSERT_TRUE(t->waitUntil([&] { return counterShows(*t, entry); }, 5000, "the Down's frame"));
    }
    EXPECT_EQ(t->statusRequests(), 1) << "one request in flight at a time";
}
