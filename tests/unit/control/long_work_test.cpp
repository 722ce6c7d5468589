// Long work as the user watches it: nothing for half a second, then the progress on the bottom
// row a few times a second; Esc stops the work, other keys typed meanwhile come after it in
// order; the sort's dots only where they fit; a stopped scan or read told once the list is up.
#include <chrono>
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "control/directory_reading.hpp"
#include "control/long_work_watch.hpp"
#include "control/work_messages.hpp"
#include "screen/screen_primitives.hpp"
#include "state/program_settings.hpp"
#include "support/console_fixture.hpp"
#include "text/cp437.hpp"

namespace {

using std::chrono::milliseconds;

std::string rtrim(std::string text) { return text.erase(text.find_last_not_of(' ') + 1); }
std::string padRight(std::string text, size_t columns) { return text.append(columns - text.size(), ' '); }

WorkClock::time_point fakeNow;
WorkClock::time_point fakeClock() { return fakeNow; }

// Keeps the screen as it stood when a key was awaited.
class WaitSnapshotConsole : public ScriptedConsole {
public:
    std::vector<ScreenGrid> seen;
    InputEvent waitInput() override
    {
        seen.push_back(screenGrid);
        return ScriptedConsole::waitInput();
    }
};

class LongWorkTest : public ConsoleFixture {
protected:
    void SetUp() override
    {
        ConsoleFixture::SetUp();
        VioSetAnsi(true);
        setWorkClock(fakeClock);
        fakeNow = WorkClock::time_point{} + std::chrono::hours(1);
        console.typeAhead = true;   // keys in the script are there to be polled
    }
    void TearDown() override
    {
        setWorkClock(nullptr);
        ConsoleFixture::TearDown();
    }

    // One step of work that took step: what the watcher says to it.
    static bool workStep(milliseconds step, WorkProgress progress)
    {
        fakeNow += step;
        return watchWork(progress);
    }
    std::string bottomRow() const { return rowText(screenRows - 1); }
    std::string readKeys(int count)
    {
        std::string keys;
        for (int i = 0; i < count; ++i) keys += keyText(readKey()) + " ";
        return keys;
    }
};

TEST_F(LongWorkTest, QuietForHalfASecondThenProgressAtMostFiveTimesASecond)
{
    const std::string blank(80, ' ');
    beginWatchedWork();
    int shows = 0;
    std::string lastShown;
    for (int i = 1; i <= 200; ++i) {   // 10 ms a step, two seconds in all
        const int presentsBefore = console.presents;
        ASSERT_TRUE(workStep(milliseconds(10), {WorkProgress::Kind::Scan, uint64_t(i) * 4096, 0}));
        if (i * 10 < 500) {
            ASSERT_EQ(bottomRow(), blank) << "at " << i * 10 << " ms";
            ASSERT_EQ(console.presents, presentsBefore) << "at " << i * 10 << " ms";
        }
        if (console.presents != presentsBefore) {
            ++shows;
            lastShown = bottomRow();
            EXPECT_EQ((i * 10 - 500) % 200, 0) << "shown at " << i * 10 << " ms";
        }
    }
    EXPECT_EQ(shows, 8);   // at 0.5, 0.7 ... 1.9 s
    EXPECT_EQ(lastShown, padRight("Listing the directory: 778,240 entries", 69) + "(ESC=Stop) ");
    EXPECT_EQ(bottomRow(), lastShown);
    EXPECT_EQ(rowAttrs(screenRows - 1, {{programSettings.colors.bottomRow, 'B'}}), std::string(80, 'B'));
    EXPECT_EQ(cursorRow(), 0);   // the teletype goes on where it was
    const WorkWatch watch = endWatchedWork();
    EXPECT_TRUE(watch.shown);
    EXPECT_FALSE(watch.stopped);
}

TEST_F(LongWorkTest, ReadShowsABarAndThePercentage)
{
    struct Case {
        uint64_t done, total;
        int full;
        const char* percent;
    };
    const Case cases[] = {
        {0, 1000, 0, "  0%"},   {9, 1000, 0, "  0%"},     {370, 1000, 14, " 37%"},
        {999, 1000, 39, " 99%"}, {1000, 1000, 40, "100%"}, {5000, 1000, 40, "100%"},
        {4ULL << 40, 8ULL << 40, 20, " 50%"},
    };
    for (const Case& c : cases) {
        const Text bar = glyphs(0xDB, c.full) + glyphs(0xB0, 40 - c.full);
        const std::string expected = "Reading DESCRIPT.ION " + utf8(bar) + " " + c.percent + "   (ESC=Stop) ";
        EXPECT_EQ(utf8(progressRowText({WorkProgress::Kind::Read, c.done, c.total})), expected)
            << c.done << " of " << c.total;
    }
}

TEST_F(LongWorkTest, EscStopsTheWorkAndTheKeysBeforeItComeFirstAfterIt)
{
    console.keys("a<F2><Esc>b");
    beginWatchedWork();
    for (int ms = 100; ms < 500; ms += 100) {
        ASSERT_TRUE(workStep(milliseconds(100), {WorkProgress::Kind::Read, 10, 100}));
        ASSERT_EQ(console.script.size(), 4u) << "nothing read before the progress shows";
    }
    EXPECT_FALSE(workStep(milliseconds(100), {WorkProgress::Kind::Read, 37, 100}));
    EXPECT_NE(bottomRow().find("37%"), std::string::npos) << bottomRow();
    EXPECT_FALSE(workStep(milliseconds(1), {WorkProgress::Kind::Read, 38, 100})) << "stopped stays stopped";
    const WorkWatch watch = endWatchedWork();
    EXPECT_TRUE(watch.stopped);
    EXPECT_EQ(percentDone(watch.last), 38);
    EXPECT_EQ(console.script.size(), 1u) << "the key after Esc stays at the terminal";
    handOverKeptKeys();
    EXPECT_EQ(readKeys(3), "97 0:60 98 ");
    EXPECT_THROW(readKey(), ScriptExhausted);
}

// Without Esc the work runs to its end; the keys polled meanwhile wait for the hand-over, so
// a message shown before it waits for a key of its own; then they come before later keys.
TEST_F(LongWorkTest, KeysTypedDuringTheWorkAreKeptInOrderUntilHandedOver)
{
    console.keys("xy<Down>");
    beginWatchedWork();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(workStep(milliseconds(100), {WorkProgress::Kind::Scan, 1, 0}));
    EXPECT_FALSE(endWatchedWork().stopped);
    EXPECT_TRUE(console.script.empty());
    console.keys("z");
    EXPECT_EQ(readKeys(1), "122 ");
    console.keys("w");
    handOverKeptKeys();
    EXPECT_EQ(readKeys(4), "120 121 224:80 119 ");
}

// An Esc typed after the last look at the keys but before the work ended came too late to
// stop it; it is dropped, so the list does not take it for its own Esc (quit). The sort after
// a long scan counts as part of the work.
TEST_F(LongWorkTest, AnEscTooLateToStopTheWorkIsDropped)
{
    beginWatchedWork();
    ASSERT_TRUE(workStep(milliseconds(600), {WorkProgress::Kind::Scan, 4096, 0}));
    console.keys("a<Esc>b");
    ASSERT_TRUE(workStep(milliseconds(10), {WorkProgress::Kind::Scan, 8192, 0}));
    EXPECT_TRUE(endWatchedWork().stopped);
    console.keys("<Esc>c");
    EntryTable table;
    for (int i = 0; i < 3; ++i) table.entries.push_back(DirEntry{});
    sortEntries(table, true);
    handOverKeptKeys();
    EXPECT_EQ(readKeys(3), "97 98 99 ");
    EXPECT_THROW(readKey(), ScriptExhausted);
}

TEST_F(LongWorkTest, QuickWorkLeavesTheScreenAndTheKeysAlone)
{
    console.keys("q<Esc>");
    beginWatchedWork();
    for (int i = 0; i < 49; ++i) ASSERT_TRUE(workStep(milliseconds(10), {WorkProgress::Kind::Scan, 1, 0}));
    const WorkWatch watch = endWatchedWork();
    EXPECT_FALSE(watch.shown);
    EXPECT_EQ(console.presents, 0);
    EXPECT_EQ(console.script.size(), 2u);
}

TEST_F(LongWorkTest, NumbersAreGroupedByThousands)
{
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {100000, "100,000"}, {1234567, "1,234,567"},
        {18446744073709551615ULL, "18,446,744,073,709,551,615"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(utf8(groupedNumber(value)), text) << value;
}

TEST_F(LongWorkTest, StoppedMessagesFitTheBottomRow)
{
    EXPECT_EQ(utf8(listingStoppedText(12345)),
              padRight("Listing stopped at 12,345 entries: the directory holds more  (Hit any key)", 79));
    EXPECT_EQ(utf8(readingStoppedText(U"descript.ion", 37)),
              padRight("Reading descript.ion stopped at 37%: a save keeps the rest  (Hit any key)", 79));
    for (const Text& message : {listingStoppedText(99999999), readingStoppedText(U"DESCRIPT.ION", 100)})
        EXPECT_TRUE(rtrim(utf8(message)).ends_with("(Hit any key)")) << utf8(message);
}

void addNamedEntry(EntryTable& table, int i) { setEntryName(table, table.entries.emplace_back(), U"f" + numberText(9999 - i)); }

// The dots stay where they fit below the cursor; a long scan gets one row instead.
TEST_F(LongWorkTest, SortDotsOnlyForShortScans)
{
    struct Case {
        int entries;
        bool progressShown;
        bool dots;
    };
    for (const Case& c : {Case{3, false, true}, Case{1800, false, true}, Case{3, true, false},
                          Case{1900, false, false}}) {
        SCOPED_TRACE(c.entries);
        clearScreen();
        ttyWrite(U"Trying to change to Dir x:\n");
        EntryTable table;
        for (int i = 0; i < c.entries; ++i) addNamedEntry(table, i);
        sortEntries(table, c.progressShown);
        EXPECT_EQ(entryName(table, table.entries.front()), U"f" + numberText(10000 - c.entries));
        const std::string heading = "Sorting " + std::to_string(c.entries) + " Files:";
        if (c.dots) {
            EXPECT_EQ(rowText(1).substr(0, heading.size() + 2), heading + "..");
            EXPECT_EQ(rtrim(bottomRow()), "");
        } else {
            EXPECT_EQ(rtrim(rowText(1)), "");
            EXPECT_EQ(rtrim(bottomRow()), "Sorting " + utf8(groupedNumber(c.entries)) + " entries");
        }
    }
}

class StoppedWorkTest : public LongWorkTest {
protected:
    WaitSnapshotConsole snapshots;
    void SetUp() override
    {
        LongWorkTest::SetUp();
        setConsoleBackend(&snapshots);
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) writeFile(name, "");
    }
    std::string seenRow(size_t wait, int row) const
    {
        return rtrim(utf8(gridCells(snapshots.seen.at(wait), row, 0, 80)));
    }
    bool listSeen(size_t wait) const
    {
        for (int row = 1; row < screenRows - 1; ++row)
            if (seenRow(wait, row).find("c.txt") != std::string::npos) return true;
        return false;
    }
};

TEST_F(StoppedWorkTest, AStoppedScanOrReadIsToldOverTheListUntilAKey)
{
    struct Case {
        bool truncated, readStopped;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {false, false, {}},
        {true, false, {"Listing stopped at <n> entries: the directory holds more  (Hit any key)"}},
        {false, true, {"Reading DESCRIPT.ION stopped at 0%: a save keeps the rest  (Hit any key)"}},
        {true, true,
         {"Listing stopped at <n> entries: the directory holds more  (Hit any key)",
          "Reading DESCRIPT.ION stopped at 0%: a save keeps the rest  (Hit any key)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.messages));
        snapshots.seen.clear();
        snapshots.keys("xy");
        clearScreen();
        EntryTable table;
        ASSERT_EQ(scanDirectory(table), PcError::NoError);
        readDescriptionFile(table);
        table.truncated = c.truncated;
        table.readStopped = c.readStopped;
        announceStoppedWork(table);
        ASSERT_EQ(snapshots.seen.size(), c.messages.size());
        for (size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_TRUE(listSeen(i)) << "the list is up";
            std::string message = c.messages[i];
            if (const size_t n = message.find("<n>"); n != std::string::npos)
                message.replace(n, 3, std::to_string(entryCount(table)));
            EXPECT_EQ(seenRow(i, screenRows - 1), message);
            EXPECT_EQ(snapshots.seen[i].at(screenRows - 1, 0).attr, programSettings.colors.warning);
        }
        snapshots.script.clear();
    }
}

}  // namespace
