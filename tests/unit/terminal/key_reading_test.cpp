// The key reading on a pipe, without a terminal: recorded bytes through the decoder, keys cut
// over two reads, the size notice's drops and the resize that goes before a key.
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>
#include "terminal/key_reading.hpp"

namespace {

struct FakeScreen : KeyReadingScreen {
    VioMode drawn{80, 25};
    VioMode window{80, 25};
    int stops = 0;
    int resizes = 0;
    VioMode drawnSize() const override { return drawn; }
    VioMode windowSize() override { return window; }
    void stopForShell() override { ++stops; }
    void applyWindowSize() override
    {
        ++resizes;
        drawn = window;
    }
};

class KeyReadingTest : public ::testing::Test {
protected:
    FakeScreen screen;
    KeyReading keys{screen};
    int fds[2] = {-1, -1};

    void SetUp() override
    {
        ASSERT_EQ(pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
        keys.setDescriptor(fds[0]);
        keys.decoder().keys = keyTrie(xtermKeyTable());   // the xterm forms, without terminfo's
    }
    void TearDown() override
    {
        for (const int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    void type(const std::string& bytes) { ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    void hangUp()
    {
        ::close(fds[1]);
        fds[1] = -1;
    }
};

std::string keyText(const InputEvent& event)
{
    return std::to_string(static_cast<int>(event.kind)) + ":" + std::to_string(event.key.prefix) + ":" +
           std::to_string(event.key.code);
}

// Each burst as the terminal sent it, written in the parts it arrived in: the keys come whole
// whatever the cut, and bytes that are no key (a reply, a paste marker) make none.
TEST_F(KeyReadingTest, BurstsCutAnywhereGiveWholeKeys)
{
    struct Case {
        std::vector<std::string> parts;
        std::vector<Key> keys;
    };
    const std::vector<Case> cases = {
        {{"\x1b[1;", "5A"}, {{0xE0, scan::CtrlUp}}},
        {{"\xc3", "\xa0q"}, {{-1, 0xE0}, {-1, 'q'}}},
        {{"\x1b[200~a\r", "\nb\x1b[20", "1~c"}, {{-1, 'a'}, {-1, ' '}, {-1, 'b'}, {-1, 'c'}}},
        {{"\x1b[?62;", "22cz"}, {{-1, 'z'}}},
        {{"\x1b", "x"}, {{0, 0x2D}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.parts));
        std::vector<std::string> got, expected;
        for (const std::string& part : c.parts) {
            type(part);
            while (keys.pending()) got.push_back(keyText(keys.wait()));
        }
        for (const Key& key : c.keys) expected.push_back(keyText({InputEvent::Kind::KeyPress, key, 0, {}}));
        EXPECT_EQ(got, expected);
    }
}

// A lone ESC is the Esc key once its pause has passed, waited for or polled; a mouse report is
// a Mouse event stamped with the time it was taken.
TEST_F(KeyReadingTest, EscAfterItsPauseAndMouseReports)
{
    type("\x1b");
    EXPECT_FALSE(keys.pending());
    EXPECT_EQ(keys.wait().key, (Key{-1, 27}));
    type("\x1b");
    const std::optional<InputEvent> polled = keys.poll();
    ASSERT_TRUE(polled.has_value());
    EXPECT_EQ(polled->key, (Key{-1, 27}));
    type("\x1b[<0;10;5M");
    ASSERT_TRUE(keys.pending());
    const InputEvent click = keys.wait();
    EXPECT_EQ(click.kind, InputEvent::Kind::Mouse);
    EXPECT_EQ(click.mouse.action, MouseReport::Action::Press);
    EXPECT_EQ(click.mouse.row, 4);
    EXPECT_EQ(click.mouse.col, 9);
    EXPECT_GT(click.mouse.atMs, 0);
}

// Under the notice every key and click is dropped, waiting or not; Ctrl-C ends the program as
// SIGTERM would. A key typed once the window has grown back waits for the resize, which goes first.
TEST_F(KeyReadingTest, UnderTheNoticeKeysAreDroppedOrWaitForTheResize)
{
    screen.drawn = screen.window = {80, 24};
    type("a\x1b[B\x1b[<0;10;5M");
    EXPECT_FALSE(keys.pending());
    EXPECT_FALSE(keys.poll().has_value());
    type("b\x03");
    ASSERT_TRUE(keys.pending());   // so a fault fails here instead of blocking in wait
    const InputEvent leave = keys.wait();
    EXPECT_EQ(leave.kind, InputEvent::Kind::Terminate);
    EXPECT_EQ(leave.signal, SIGTERM);

    screen.window = {80, 25};
    type("c");
    ASSERT_TRUE(keys.pending());
    EXPECT_EQ(screen.resizes, 0);
    EXPECT_EQ(keys.wait().kind, InputEvent::Kind::Resize);
    EXPECT_EQ(screen.resizes, 1);
    EXPECT_EQ(keys.wait().key, (Key{-1, 'c'}));
}

// A present put off for input waits for a key, not for bytes that decode to nothing; a
// pending resize is an event; room to write ends the wait when asked for.
TEST_F(KeyReadingTest, ReadinessIsAWholeEventOrRoomToWrite)
{
    type("\x1b[?62;22c");
    EXPECT_EQ(keys.awaitReady(30, -1), Readiness::Timeout);
    type("k");
    EXPECT_EQ(keys.awaitReady(-1, -1), Readiness::Input);
    EXPECT_EQ(keys.wait().key, (Key{-1, 'k'}));
    EXPECT_EQ(keys.awaitReady(-1, fds[1]), Readiness::Output);
    EXPECT_TRUE(keys.outputReady(fds[1]));
    keys.markResizePending();
    EXPECT_EQ(keys.awaitReady(-1, -1), Readiness::Input);
    EXPECT_EQ(keys.wait().kind, InputEvent::Kind::Resize);
}

// The terminal's end read: the program is told to end, without a signal.
TEST_F(KeyReadingTest, TheTerminalGoneEndsTheWait)
{
    type("z");
    hangUp();
    EXPECT_EQ(keys.wait().key, (Key{-1, 'z'}));
    const InputEvent end = keys.wait();
    EXPECT_EQ(end.kind, InputEvent::Kind::Terminate);
    EXPECT_EQ(end.signal, 0);
}

}  // namespace
