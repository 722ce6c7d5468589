// Key reading presents the screen before it waits, but not between keys already waiting.
#include <string>
#include "console/console_input.hpp"
#include "support/console_fixture.hpp"

namespace {

using ConsoleInputTest = ConsoleFixture;

// Each key changes the screen, as a typed character does; with the keys typed ahead only the
// wait after the last one presents, and every key still arrives in order.
TEST_F(ConsoleInputTest, KeysTypedAheadArePresentedOnceAtTheEnd)
{
    struct Case { bool typeAhead; int presents; };
    for (const Case& c : {Case{false, 6}, Case{true, 1}}) {
        console.typeAhead = c.typeAhead;
        console.presents = 0;
        console.keys("ab<F2>c<Down>");
        std::string read;
        for (int i = 0; i < 5; ++i) {
            VioWrtCharStrAtt(Text(1, U'0' + i), 0, i, 7);
            read += keyText(readKey()) + " ";
        }
        VioWrtCharStrAtt(U"!", 0, 5, 7);
        EXPECT_THROW(readKey(), ScriptExhausted) << c.typeAhead;
        EXPECT_EQ(read, "97 98 0:60 99 224:80 ") << c.typeAhead;
        EXPECT_EQ(console.presents, c.presents) << c.typeAhead;
    }
}

}  // namespace

namespace {

// A poll takes what is already typed, handles a size change on the way as a wait would, and
// never waits itself; keys put back come first, whole, before the terminal's.
TEST_F(ConsoleInputTest, PolledKeysPutBackComeBeforeTheTerminalsKeys)
{
    console.typeAhead = true;
    console.keys("a<Resize 80x30><F2>b");
    Key key;
    ASSERT_TRUE(pollKey(key));
    EXPECT_EQ(key, (Key{-1, 'a'}));
    ASSERT_TRUE(pollKey(key));
    EXPECT_EQ(key, (Key{0, scan::F2}));
    EXPECT_EQ(screenGrid.rows, 30);
    putKeyBack({-1, 'a'});
    putKeyBack({0, scan::F2});
    EXPECT_EQ(readKey().key, (Key{-1, 'a'}));
    EXPECT_EQ(readKey().key, (Key{0, scan::F2}));
    EXPECT_EQ(readKey().key, (Key{-1, 'b'}));
    EXPECT_FALSE(pollKey(key));
    console.typeAhead = false;
    console.keys("c");
    EXPECT_FALSE(pollKey(key)) << "a key not yet typed is not there";
    resizeScreenGrid(25, 80);
}

}  // namespace

namespace {

// Records the first row of the grid at each present, and whether a present came before each
// wait for a key.
class RecordingConsole : public ScriptedConsole {
public:
    std::vector<std::string> shown;
    std::vector<unsigned long> presentedAtWait;   // the generation last presented, at each read
    unsigned long lastPresented = 0;
    int presentCostMs = 0;   // how long the terminal takes each present (a slow link)
    void present(ScreenGrid& grid) override
    {
        ScriptedConsole::present(grid);
        nowMs += presentCostMs;
        shown.push_back(utf8(gridCells(grid, 0, 0, 10)));
        lastPresented = grid.generation;
    }
    InputEvent waitInput() override
    {
        presentedAtWait.push_back(lastPresented);
        return ScriptedConsole::waitInput();
    }
};

class ConsolePacingTest : public ConsoleFixture {
protected:
    RecordingConsole recorder;
    void SetUp() override
    {
        ConsoleFixture::SetUp();
        setConsoleBackend(&recorder);
    }
    void TearDown() override
    {
        setConsoleBackend(&console);
        ConsoleFixture::TearDown();
    }
    // Reads count keys, each written to the next cell of row 0 as it comes: every key changes
    // the screen. Returns what was read.
    std::string typeKeys(int count)
    {
        std::string read;
        for (int i = 0; i < count; ++i) {
            const int key = readKey().key.code;
            read += static_cast<char>(key);
            VioWrtCharStrAtt(Text(1, static_cast<char32_t>(key)), 0, i % 10, 7);
        }
        return read;
    }
};

// Keys that come closer together than a frame: the screen goes out at most once a frame
// time while they come and with the last state once they stop; none is lost. Keys slower
// than frames are each presented; a burst costs one present.
TEST_F(ConsolePacingTest, KeysComingFasterThanFramesArePresentedOnceAFrame)
{
    struct Case { int gapMs; int keys; int presents; };
    for (const Case& c : {Case{5, 40, 13}, Case{20, 10, 10}, Case{0, 40, 1}}) {
        recorder.typeAhead = true;
        recorder.keyGapMs = c.gapMs;
        recorder.presentTimes.clear();
        recorder.shown.clear();
        const std::string typed = std::string(c.keys / 2, 'a') + std::string(c.keys / 2, 'b');
        recorder.keys(typed);
        EXPECT_EQ(typeKeys(c.keys), typed) << c.gapMs;
        EXPECT_THROW(readKey(), ScriptExhausted);
        const std::vector<int64_t>& at = recorder.presentTimes;
        ASSERT_EQ(static_cast<int>(at.size()), c.presents) << c.gapMs;
        for (size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 16) << c.gapMs << " present " << i;
        std::string last(10, ' ');
        for (int i = 0; i < c.keys; ++i) last[i % 10] = typed[i];
        EXPECT_EQ(recorder.shown.back(), last) << "the last screen went out";
        resetKeyState();
        recorder.nowMs += 1000;
    }
}

// A terminal that takes long over each present gets them further apart: what it is behind
// with shrinks instead of piling up.
TEST_F(ConsolePacingTest, SlowPresentsAreSpacedOut)
{
    recorder.typeAhead = true;
    recorder.keyGapMs = 5;
    recorder.presentCostMs = 10;
    recorder.keys(std::string(60, 'a') + std::string(10, 'b'));
    EXPECT_EQ(typeKeys(70), std::string(60, 'a') + std::string(10, 'b'));
    EXPECT_THROW(readKey(), ScriptExhausted);
    const std::vector<int64_t>& at = recorder.presentTimes;
    ASSERT_GE(at.size(), 2u);
    for (size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 40 + 10) << "present " << i;
    EXPECT_EQ(recorder.shown.back(), "bbbbbbbbbb");
}

// A terminal that takes nothing: keys go on being read and no frame is drawn until it takes
// output again; then only the latest screen goes out.
TEST_F(ConsolePacingTest, AFullTerminalSkipsFramesAndGetsTheLatest)
{
    recorder.blockedOutputWaits = 3;
    recorder.keys("abcd");
    EXPECT_EQ(typeKeys(4), "abcd");
    EXPECT_THROW(readKey(), ScriptExhausted);
    EXPECT_EQ(recorder.shown, (std::vector<std::string>{"abc       ", "abcd      "}));
}

// A question is presented before its answer is read, and what was typed before it showed
// (waiting keys, keys put back, half an extended key) never answers it; what comes after
// a pause does, and a size change among the dropped keys is still handled.
TEST_F(ConsolePacingTest, KeysWaitingWhenAQuestionOpensAreDropped)
{
    struct Case { const char* what; const char* script; bool putBack; int answer; };
    const std::vector<Case> cases = {
        {"typed ahead", "yy<F2>y<Pause>n", false, 'n'},
        {"put back from long work", "<Pause>n", true, 'n'},
        {"a resize among them", "y<Resize 80x30>y<Pause>q", false, 'q'},
        {"nothing waiting", "<Pause>z", false, 'z'},
    };
    for (const Case& c : cases) {
        recorder.typeAhead = true;
        recorder.presentedAtWait.clear();
        recorder.keys(c.script);
        if (c.putBack) putKeyBack({-1, 'y'});
        VioWrtCharStrAtt(U"Question?", 0, 0, 7);
        openQuestion();
        const KeyEvent answer = readKey();
        EXPECT_EQ(answer.key, (Key{-1, c.answer})) << c.what;
        ASSERT_FALSE(recorder.presentedAtWait.empty()) << c.what;
        EXPECT_EQ(recorder.presentedAtWait.back(), screenGrid.generation) << c.what << ": shown before the read";
        EXPECT_EQ(recorder.shown.back(), "Question? ") << c.what;
        EXPECT_TRUE(recorder.script.empty()) << c.what;
        resizeScreenGrid(25, 80);
        resetKeyState();
    }
    // An extended key read before the question is gone whole: the next key answers it.
    recorder.keys("<F2><Pause>x");
    EXPECT_EQ(readKey().key, (Key{0, scan::F2}));
    openQuestion();
    EXPECT_EQ(readKey().key, (Key{-1, 'x'}));
}

// A question that a due frame already put on the screen (a message row presents when a
// frame is due) is answered by a key typed after that frame; keys put back are still older.
TEST_F(ConsolePacingTest, AQuestionAlreadyShownTakesTheKeyTypedAfterIt)
{
    for (const bool putBack : {false, true}) {
        recorder.nowMs += 1000;
        recorder.typeAhead = false;
        recorder.keys("x");
        if (putBack) putKeyBack({-1, 'y'});
        VioWrtCharStrAtt(U"Message", 0, 0, 7);
        presentWhenDue();
        ASSERT_EQ(recorder.shown.back(), "Message   ");
        recorder.typeAhead = true;   // typed once the message could be seen
        openQuestion();
        EXPECT_EQ(readKey().key, (Key{-1, 'x'})) << putBack;
        resetKeyState();
    }
}

// The messages that wait for any key drop what was typed before them as questions do.
TEST_F(ConsolePacingTest, AnyKeyMessagesTakeOnlyKeysTypedAfterThem)
{
    recorder.typeAhead = true;
    recorder.keys("ab<Pause><F3>c");
    waitForAnyKey();   // F3 whole
    EXPECT_EQ(readKey().key, (Key{-1, 'c'}));
}

}  // namespace
