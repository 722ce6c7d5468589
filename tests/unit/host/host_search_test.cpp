/*
 * Fills a directory with entries of known kinds, names, sizes and times, then checks what a scan
 * reports. A scan is a first call, next calls until the code is no longer NoError, and a close;
 * NoMoreFiles is the normal end. The full search gives attributes, size and time with each name,
 * while the lean one may leave them to a later hostFileDetails. Names come as decoded text or as
 * host bytes, and both must lead back to the same entry.
 */
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include "host/host_files.hpp"
#include "host/host_search.hpp"
#include "host_fixture.hpp"
#include "text/utf8_codec.hpp"

namespace {

// Every entry of the current directory, keyed by its host bytes.
std::map<std::string, HostFileInfo> scanCurrentDirectory(PcError& endCode)
{
    std::map<std::string, HostFileInfo> entries;
    HostSearch search;
    HostFileInfo info;
    // endCode keeps the code that ended the loop, so the caller can tell a finished scan from a
    // failed one; the close follows in both cases.
    for (endCode = hostFindFirst(search, info); endCode == PcError::NoError;
         endCode = hostFindNext(search, info))
        entries[encodeUtf8Lossless(info.name)] = info;
    hostFindClose(search);
    return entries;
}

class HostSearchTest : public HostDirTest {
protected:
    // Directories (one read-only), a read-only file, a hidden one, a name that is no UTF-8, and
    // links to nowhere, to a directory and to a file.
    void makeEveryKindOfEntry()
    {
        mkdir("sub", 0755);
        mkdir("rodir", 0555);
        writeBytes("ro.txt", "12345", 0444);
        writeBytes(".hidden", "h");
        writeBytes("raw\xff\xfe.txt", "xy");
        ASSERT_EQ(symlink("nowhere", "dangling"), 0);
        ASSERT_EQ(symlink("sub", "linkdir"), 0);
        ASSERT_EQ(symlink("ro.txt", "linkfile"), 0);
    }
};

TEST_F(HostSearchTest, AttributesAndSizesOfEveryKindOfEntry)
{
    // An ASSERT inside the helper only leaves the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(makeEveryKindOfEntry());
    const int big = open("big.bin", O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(ftruncate(big, 5LL << 30), 0);   // sparse: 5 GiB that do not fit 32 bits
    close(big);

    struct Row { std::string name; uint16_t attributes; uint64_t size; };
    // A link reports its target where there is one: linkfile has the read-only flag and the 5
    // bytes of ro.txt. Directories have size 0, and their leading dots do not make . and ..
    // hidden. Cut to 32 bits, big.bin would show 1 GiB.
    const std::vector<Row> rows = {
        {".", FILE_DIRECTORY, 0},
        {"..", FILE_DIRECTORY, 0},
        {"sub", FILE_DIRECTORY, 0},
        {"rodir", FILE_DIRECTORY | FILE_READONLY, 0},
        {"ro.txt", FILE_READONLY, 5},
        {".hidden", FILE_HIDDEN, 1},
        {"raw\xff\xfe.txt", 0, 2},
        {"dangling", 0, 7},                      // the link itself: its 7-byte target text
        {"linkdir", FILE_DIRECTORY, 0},
        {"linkfile", FILE_READONLY, 5},
        {"big.bin", 0, 5ULL << 30},
    };
    PcError endCode = PcError::OtherFailure;
    const auto entries = scanCurrentDirectory(endCode);
    EXPECT_EQ(endCode, PcError::NoMoreFiles);
    EXPECT_EQ(entries.size(), rows.size());
    for (const auto& row : rows) {
        const auto it = entries.find(row.name);
        ASSERT_NE(it, entries.end()) << row.name;
        EXPECT_EQ(it->second.attributes, row.attributes) << row.name;
        EXPECT_EQ(it->second.size, row.size) << row.name;
    }
}

// The lean search names the same entries, tells directories the same way, and what it or a
// later hostFileDetails gives past the name is what the full search gives.
TEST_F(HostSearchTest, LeanSearchAgreesWithTheFullOneAndStatsOnlyLinks)
{
    ASSERT_NO_FATAL_FAILURE(makeEveryKindOfEntry());
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    PcError endCode = PcError::OtherFailure;
    const auto full = scanCurrentDirectory(endCode);

    std::map<std::string, HostListedName> lean;
    std::map<std::string, HostFileDetails> known;
    HostSearch search;
    HostListedName listed;
    for (endCode = hostListFirst(search, listed); endCode == PcError::NoError; endCode = hostListNext(search, listed)) {
        lean[std::string(listed.bytes)] = listed;
        known[std::string(listed.bytes)] = listed.detailsKnown ? listed.details : hostFileDetails(listed.bytes);
    }
    hostFindClose(search);
    EXPECT_EQ(endCode, PcError::NoMoreFiles);
    ASSERT_EQ(lean.size(), full.size());
    for (const auto& [name, info] : full) {
        ASSERT_EQ(lean.count(name), 1u) << name;
        EXPECT_EQ(lean[name].isDirectory, (info.attributes & FILE_DIRECTORY) != 0) << name;
        // Reading a directory can tell files and directories apart, but of a link only that it is
        // one; whether its target is a directory takes a stat, whose details then come along.
        const bool link = name.starts_with("link") || name == "dangling";
        EXPECT_EQ(lean[name].detailsKnown, link) << name << ": only links are statted (on this file system)";
        EXPECT_EQ(known[name].size, info.size) << name;
        EXPECT_EQ(known[name].attributes, info.attributes) << name;
        EXPECT_EQ(known[name].fatDate, info.fatDate) << name;
        EXPECT_EQ(known[name].fatTime, info.fatTime) << name;
    }
}

TEST_F(HostSearchTest, NameWithInvalidUtf8KeepsItsBytesAndCanBeDeleted)
{
    // \xe9 announces a three-byte character but a space follows, \x80 is a continuation byte with
    // nothing to continue, and \xff occurs nowhere in UTF-8. The first bad byte is at index 3,
    // after c, a and f.
    const std::string bytes = "caf\xe9 \x80\xff.txt";
    writeBytes(bytes, "x");
    PcError endCode = PcError::OtherFailure;
    const auto entries = scanCurrentDirectory(endCode);
    const auto it = entries.find(bytes);
    ASSERT_NE(it, entries.end());
    EXPECT_TRUE(isRawByte(it->second.name[3]));
    EXPECT_EQ(hostDelete(it->second.name), PcError::NoError);
    EXPECT_FALSE(pathExists(bytes));
}

TEST_F(HostSearchTest, LastWriteTimeIsPackedInLocalTimeWithTheYearClamped)
{
    setenv("TZ", "UTC0", 1);
    tzset();
    struct Row { std::string name; time_t mtime; uint16_t date; uint16_t time; };
    // The date packs years since 1980, month and day; the time packs hour, minute and half the
    // seconds. 1055680497 is 15 June 2003, 12:34:57, hence 23, 6, 15 and 12, 34, 28. The year
    // alone is clamped, to 0 for 1975 and to 127 for 2200; month, day and time stay.
    const std::vector<Row> rows = {
        {"y2003", 1055680497, (23 << 9) | (6 << 5) | 15, (12 << 11) | (34 << 5) | 28},
        {"y1975", 163141568, (0 << 9) | (3 << 5) | 4, (5 << 11) | (6 << 5) | 4},
        {"y2200", 7258215846, (127 << 9) | (1 << 5) | 2, (3 << 11) | (4 << 5) | 3},
        {"y1980", 315532801, (0 << 9) | (1 << 5) | 1, 0},
    };
    for (const auto& row : rows) {
        writeBytes(row.name, "");
        const timeval times[2] = {{row.mtime, 0}, {row.mtime, 0}};
        ASSERT_EQ(utimes(row.name.c_str(), times), 0) << row.name;
    }
    PcError endCode = PcError::OtherFailure;
    const auto entries = scanCurrentDirectory(endCode);
    for (const auto& row : rows) {
        const HostFileInfo& info = entries.at(row.name);
        EXPECT_EQ(info.fatDate, row.date) << row.name;
        EXPECT_EQ(info.fatTime, row.time) << row.name;
    }
}

// Names read before they vanished still come out, as empty files, and the scan goes on.
TEST_F(HostSearchTest, EntryRemovedDuringTheScanIsListedAsAnEmptyFile)
{
    const std::vector<std::string> names = {"v1", "v2", "v3", "v4"};
    for (const auto& name : names) writeBytes(name, "12345");
    HostSearch search;
    HostFileInfo info;
    ASSERT_EQ(hostFindFirst(search, info), PcError::NoError);
    for (const auto& name : names) unlink(name.c_str());
    int vanished = 0;
    while (hostFindNext(search, info) == PcError::NoError) {
        // The name .. has two characters as well, so the first letter is checked too.
        if (info.name.size() != 2 || info.name[0] != U'v') continue;
        ++vanished;
        EXPECT_EQ(info.size, 0u);
        EXPECT_EQ(info.attributes, 0);
        // Year 0, month 1, day 1: the packed form of 1 January 1980.
        EXPECT_EQ(info.fatDate, (1 << 5) | 1);
    }
    hostFindClose(search);
    // The first call may already have returned one of the four, so only three are certain to be
    // counted.
    EXPECT_GE(vanished, 3);
}

TEST_F(HostSearchTest, UnreadableDirectoryIsAFailedSearch)
{
    mkdir("locked", 0700);
    ASSERT_EQ(chdir("locked"), 0);
    // The child starts inside locked, entered beforehand, but may not read it. 100 marks a search
    // that left dir set, so it cannot be mistaken for the expected 5.
    const int code = runAsNobody([] {
        HostSearch search;
        HostFileInfo info;
        const int rc = pcErrorNumber(hostFindFirst(search, info));
        return search.dir == nullptr ? rc : 100;
    });
    ASSERT_EQ(chdir(".."), 0);
    if (code == -1) GTEST_SKIP() << "cannot become nobody";
    EXPECT_EQ(code, 5);
}

} // namespace
