/*
 * Builds small directories in the fixture's temporary place, lists them and checks the resulting
 * table. scanDirectory lists, sorts and writes its message on the top row, while listDirectory
 * only fills the table and returns a ScanReport, leaving the order to orderEntries. Sizes, dates
 * and attributes come later, through knowEntryDetails or by drawing the row. The tests change the
 * process's working directory to choose what is listed, and go back to tempDir before they use
 * relative paths again.
 */
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include "console/virtual_screen.hpp"
#include "control/directory_reading.hpp"
#include "directory/directory_scan.hpp"
#include "directory/entry_lookup.hpp"
#include "directory_fixture.hpp"
#include "host/host_search.hpp"
#include "screen/list_view.hpp"
#include "state/long_work.hpp"

namespace {

using ScanTest = DirectoryTest;

std::vector<std::string> namesOf(const EntryTable& table)
{
    std::vector<std::string> names;
    for (int i = 0; i < entryCount(table); ++i) names.push_back(utf8(entryName(table, table.entries[i])));
    return names;
}

// Three directories, five files and ".." make nine rows; "." is left out. ".." gets no special
// place: '!' (0x21) sorts before '.' (0x2E), so "!dir" stands above it.
TEST_F(ScanTest, ListsDotDotNeverDotAndSortsDirectoriesFirstByFoldedName)
{
    for (const char* dir : {"Beta", "alpha", "!dir"}) makeDir(dir);
    // README and readme must be two files, so this needs a file system that tells case apart.
    for (const char* file : {"b.txt", "README", ".hidden", "A.txt", "readme"}) writeFile(file, "x");
    auto table = std::make_unique<EntryTable>();
    ASSERT_EQ(scanDirectory(*table), PcError::NoError);

    std::vector<std::string> names = namesOf(*table);
    // An assertion rather than an expectation, because names[8] is read next.
    ASSERT_EQ(names.size(), 9u);
    // The two names equal under folding may come in either order; they sit side by side.
    if (names[8] == "README") std::swap(names[7], names[8]);
    EXPECT_EQ(names, (std::vector<std::string>{"!dir", "..", "alpha", "Beta", ".hidden", "A.txt", "b.txt",
                                                "README", "readme"}));
    // The count in this text takes in directories and "..", so it is 9 and not 5.
    EXPECT_EQ(rowText(0).substr(0, 25), "Sorting 9 Files:........ ");
    EXPECT_FALSE(table->truncated);
}

// Details are absent after the scan and are then fetched for each entry, links included. A link to
// a directory counts as a directory; a dangling link is a plain entry whose size is that of the
// link itself, 7 for the seven letters of "nowhere".
TEST_F(ScanTest, EntriesCarryAttributesSizeDateAndTime)
{
    makeDir("sub");
    writeFile(".hidden", "");
    writeFile("locked", "12345");
    chmod("locked", 0444);
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so this is 15 June 2003, 12:34.
    when.tm_year = 2003 - 1900, when.tm_mon = 5, when.tm_mday = 15, when.tm_hour = 12, when.tm_min = 34;
    // With -1 mktime works out itself whether summer time applies; a fixed 0 would shift the time
    // by an hour in zones that have it in June.
    when.tm_isdst = -1;
    const utimbuf times{mktime(&when), mktime(&when)};
    // Set after the file is written, since writing would replace the modification time.
    utime("locked", &times);
    ASSERT_EQ(symlink("sub", "linkdir"), 0);
    ASSERT_EQ(symlink("nowhere", "dangling"), 0);
    auto table = std::make_unique<EntryTable>();
    ASSERT_EQ(scanDirectory(*table), PcError::NoError);
    // The listing statted only the links; the rest is asked for when a row is shown.
    for (const char32_t* name : {U"sub", U"..", U".hidden", U"locked"})
        EXPECT_FALSE(entryNamed(*table, name).detailsKnown) << utf8(name);
    // Must run before the rows are compared: until then attributes and size have not been asked
    // for.
    for (DirEntry& entry : table->entries) knowEntryDetails(*table, entry);

    struct Row { Text name; int isDirectory; uint16_t attributes; uint64_t size; };
    const std::vector<Row> rows = {
        {U"sub", 1, FILE_DIRECTORY, 0},
        {U"..", 1, FILE_DIRECTORY, 0},
        {U".hidden", 0, FILE_HIDDEN, 0},
        {U"locked", 0, FILE_READONLY, 5},
        {U"linkdir", 1, FILE_DIRECTORY, 0},
        {U"dangling", 0, 0, 7},
    };
    for (const Row& row : rows) {
        const DirEntry& entry = entryNamed(*table, row.name);
        EXPECT_EQ(entry.isDirectory, row.isDirectory) << utf8(row.name);
        EXPECT_EQ(entry.attributes, row.attributes) << utf8(row.name);
        EXPECT_EQ(entry.size, row.size) << utf8(row.name);
    }
    EXPECT_EQ(entryDate(entryNamed(*table, U"locked")), U"15.06.03");
    EXPECT_EQ(entryTime(entryNamed(*table, U"locked")), U"12:34");
}

// A packed date holds the years since 1980 from bit 9, the month from bit 5 and the day below. A
// packed time holds hours from bit 11, minutes from bit 5 and two-second steps below. So 14, 12,
// 24 reads 24.12.94, and 9, 5, 29 reads 09:05 with its 58 seconds dropped. The largest year, 127,
// is 2107 and shows as "07".
TEST_F(ScanTest, PackedDateAndTimeTexts)
{
    struct Row { uint16_t date; uint16_t time; Text dateText; Text timeText; };
    const std::vector<Row> rows = {
        {(0 << 9) | (1 << 5) | 1, 0, U"01.01.80", U"00:00"},
        {(14 << 9) | (12 << 5) | 24, (9 << 11) | (5 << 5) | 29, U"24.12.94", U"09:05"},
        {(23 << 9) | (6 << 5) | 15, (23 << 11) | (59 << 5) | 29, U"15.06.03", U"23:59"},
        {(127 << 9) | (12 << 5) | 31, 0, U"31.12.07", U"00:00"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(fatDateText(row.date), row.dateText) << row.date;
        EXPECT_EQ(fatTimeText(row.time), row.timeText) << row.time;
    }
}

// With ".." a subdirectory of n files has n + 1 listable entries; the 600th row is followed
// by one more fetch, so exactly 600 already gives the message.
TEST_F(ScanTest, EveryEntryIsListedWithoutAWord)
{
    // With ".." these give 600 and 1501 rows, and in both cases the table is complete and no
    // message appears.
    for (int files : {599, 1500}) {
        const std::string dir = "r" + std::to_string(files);
        for (int i = 0; i < files; ++i) writeFile(dir + "/f" + std::to_string(i), "");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        // Cleared for each round, so that text left by the round before cannot be found by
        // screenShows.
        screenGrid = ScreenGrid{};
        console.script.clear();
        // One key is queued as a probe: had the scan waited for a key, the script would be empty
        // afterwards.
        console.keys("x");
        auto table = std::make_unique<EntryTable>();
        ASSERT_EQ(scanDirectory(*table), PcError::NoError) << files;
        // Back before the next round, whose files are created by a relative path.
        ASSERT_EQ(chdir(tempDir.c_str()), 0);
        EXPECT_EQ(entryCount(*table), files + 1) << files;
        EXPECT_FALSE(table->truncated) << files;
        EXPECT_EQ(console.script.size(), 1u) << "no key waited for, " << files;
        EXPECT_FALSE(screenShows("Maximum number of Entries")) << files;
    }
}

TEST_F(ScanTest, RemovedDirectoryIsAFailedSearchWithItsMessage)
{
    makeDir("gone");
    ASSERT_EQ(chdir("gone"), 0);
    // The directory is removed by its absolute path while it is still the working directory. The
    // search then finds nothing at all, not even "..", and the 18 of NoMoreFiles appears in the
    // message.
    ASSERT_EQ(rmdir((tempDir + "/gone").c_str()), 0);
    auto table = std::make_unique<EntryTable>();
    EXPECT_EQ(scanDirectory(*table), PcError::NoMoreFiles);
    EXPECT_EQ(rowText(0).substr(0, 31), "No Files found. (Errorcode:18) ");
}

// The listing tells what happened and leaves the telling to its caller: nothing on the
// screen, no key read.
TEST_F(ScanTest, ListingReportsWhatHappenedAndSaysNothing)
{
    // The field full is expected both as the report's stopped and as the table's truncated.
    struct Row { const char* what; int files; bool removed; ScanOutcome outcome; PcError code; bool full;
                 int count; };
    const std::vector<Row> rows = {
        {"three files and ..", 3, false, ScanOutcome::Listed, PcError::NoError, false, 4},
        {"599 files and ..: all of them", 599, false, ScanOutcome::Listed, PcError::NoError, false, 600},
        {"a removed directory", 0, true, ScanOutcome::SearchFailed, PcError::NoMoreFiles, false, 0},
    };
    for (const Row& row : rows) {
        const std::string dir = "d" + std::to_string(row.files);
        // The removed directory has no files whose writing could create it, so it is made
        // explicitly.
        makeDir(dir);
        for (int i = 0; i < row.files; ++i) writeFile(dir + "/f" + std::to_string(i), "");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        if (row.removed) {
            ASSERT_EQ(rmdir((tempDir + "/" + dir).c_str()), 0);
        }
        screenGrid = ScreenGrid{};
        console.script.clear();
        console.keys("x");
        auto table = std::make_unique<EntryTable>();
        // The report is kept and checked only after the return to tempDir, so a failed expectation
        // cannot leave the process in the listed directory.
        const ScanReport report = listDirectory(*table);
        ASSERT_EQ(chdir(tempDir.c_str()), 0);
        EXPECT_EQ(report.outcome, row.outcome) << row.what;
        EXPECT_EQ(report.code, row.code) << row.what;
        EXPECT_EQ(report.stopped, row.full) << row.what;
        EXPECT_EQ(table->truncated, row.full) << row.what;
        EXPECT_EQ(entryCount(*table), row.count) << row.what;
        EXPECT_FALSE(console.script.empty()) << row.what << ": no key is read";
        EXPECT_TRUE(screenBlank()) << row.what;
    }
}

// The watcher hears of the scan every 4096 entries; told to stop, the scan keeps what it has.
std::vector<WorkProgress> heard;
// The number of the call at which the watcher says stop. 0 means never, because the call is
// recorded before the comparison and the size is then at least 1.
size_t stopAtCall = 0;
// Returning false stops the scan.
bool recordingWatcher(const WorkProgress& progress)
{
    heard.push_back(progress);
    return heard.size() != stopAtCall;
}

// 9000 files and ".." make 9001 entries, so the watcher is called at 4096 and 8192 and the next
// multiple, 12288, is not reached. Stopping at the second call leaves exactly 8192 rows. A stopped
// scan still has the outcome Listed; only stopped and truncated tell it apart.
TEST_F(ScanTest, WatcherHearsEvery4096EntriesAndCanStopTheScan)
{
    for (int i = 0; i < 9000; ++i) writeFile("many/f" + std::to_string(i), "");
    struct Row { const char* what; size_t stopAt; std::vector<uint64_t> heard; bool stopped; int count; };
    const std::vector<Row> rows = {
        {"runs to the end", 0, {4096, 8192}, false, 9001},
        {"stopped at the second word", 2, {4096, 8192}, true, 8192},
        {"stopped at the first", 1, {4096}, true, 4096},
    };
    ASSERT_EQ(chdir("many"), 0);
    for (const Row& row : rows) {
        // The watcher's state is global, so both variables are set anew before each scan.
        heard.clear();
        stopAtCall = row.stopAt;
        auto table = std::make_unique<EntryTable>();
        const ScanReport report = listDirectory(*table, recordingWatcher);
        EXPECT_EQ(report.outcome, ScanOutcome::Listed) << row.what;
        EXPECT_EQ(report.stopped, row.stopped) << row.what;
        EXPECT_EQ(table->truncated, row.stopped) << row.what;
        EXPECT_EQ(entryCount(*table), row.count) << row.what;
        std::vector<uint64_t> done;
        for (const WorkProgress& p : heard) {
            EXPECT_EQ(p.kind, WorkProgress::Kind::Scan) << row.what;
            // The scan reports a total of 0, giving only the number done.
            EXPECT_EQ(p.total, 0u) << row.what;
            done.push_back(p.done);
        }
        EXPECT_EQ(done, row.heard) << row.what;
    }
    ASSERT_EQ(chdir(tempDir.c_str()), 0);
}

// Sizes, attributes, dates and times are asked for where rows are drawn, and only there.
TEST_F(ScanTest, DrawnRowsLearnTheirDetailsTheOthersWait)
{
    // File number i is i bytes long, so the size on a drawn row proves which file it describes.
    // The padded numbers make name order and number order agree: without the zero, f10 would come
    // before f2.
    for (int i = 0; i < 60; ++i) writeFile("rows/f" + std::string(i < 10 ? "0" : "") + std::to_string(i),
                                           std::string(i, 'x'));
    chmod("rows/f59", 0444);
    ASSERT_EQ(chdir("rows"), 0);
    auto table = std::make_unique<EntryTable>();
    ASSERT_EQ(listDirectory(*table).outcome, ScanOutcome::Listed);
    // listDirectory leaves the rows unsorted, and the indices below count on ".." being 0 and f00
    // being 1.
    orderEntries(*table);
    screenGrid = ScreenGrid{};
    drawList(*table);
    const int shown = listRows();
    for (int i = 0; i < entryCount(*table); ++i)
        EXPECT_EQ(table->entries[i].detailsKnown, i < shown) << i;
    // f01 is entry 2 and stands on screen row 3, as the list begins on row 1.
    EXPECT_EQ(rowText(3).substr(0, 23), "f01                 1  ");
    // Far more than the 61 entries: the selection ends on the last one, f59, and only the rows
    // around it are drawn. The entries between the two screens stay without details.
    moveSelection(*table, 1000);
    ASSERT_EQ(chdir(tempDir.c_str()), 0);
    EXPECT_EQ(rowText(23).substr(0, 23), "f59                59  ");
    EXPECT_EQ(rowText(24).substr(60, 5), "R--- ");
    EXPECT_TRUE(table->entries[entryCount(*table) - 1].detailsKnown);
    EXPECT_FALSE(table->entries[shown].detailsKnown) << "passed over by the jump";
}

TEST_F(ScanTest, OrderingPutsDirectoriesFirstByFoldedNameAndSaysNothing)
{
    auto table = tableOf({U"b.txt", U"Beta", U"A.txt", U"..", U"alpha", U"!dir"});
    // tableOf reads no disk, so the directories have to be marked by hand.
    for (const char32_t* dir : {U"Beta", U"..", U"alpha", U"!dir"}) entryNamed(*table, dir).isDirectory = 1;
    orderEntries(*table);
    EXPECT_EQ(namesOf(*table), (std::vector<std::string>{"!dir", "..", "alpha", "Beta", "A.txt", "b.txt"}));
    EXPECT_TRUE(screenBlank());
}

// An exact name wins wherever it stands; otherwise the last name equal under folding is taken.
// "Readme" matches README at 1 and readme at 2, and gives 2. Blanks count, so "readme " finds
// nothing, and an empty name gives -1.
TEST_F(ScanTest, FindEntryPrefersTheExactNameThenTheLastFoldedOne)
{
    auto table = tableOf({U"Notes", U"README", U"readme", U"ReadMe.txt", U"readme.TXT", U"x"});
    const EntryLookup lookup = makeEntryLookup(*table);
    struct Row { Text name; int index; };
    const std::vector<Row> rows = {
        {U"README", 1}, {U"readme", 2}, {U"Readme", 2},
        {U"ReadMe.txt", 3}, {U"README.TXT", 4},
        {U"notes", 0}, {U"X", 5}, {U"y", -1}, {U"", -1}, {U"readme ", -1},
    };
    // The search through the table and the one through the prepared lookup must agree on each
    // name.
    for (const Row& row : rows) {
        EXPECT_EQ(findEntry(*table, row.name), row.index) << utf8(row.name);
        EXPECT_EQ(findEntry(lookup, row.name), row.index) << utf8(row.name);
    }
}

} // namespace
