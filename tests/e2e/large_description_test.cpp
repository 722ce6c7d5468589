// A DESCRIPT.ION far larger than the memory the program may take, and a long read cut short
// with Esc: the program starts, shows how far the read has come, and a save keeps every byte
// it did not read or change. No speed is measured here (scripts/bench does that).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "e2e/fault_fixture.hpp"

namespace {

constexpr int kGenerousMs = 60000;
constexpr long long kSparseSize = 4LL << 30;
// Far below the file's size: a program that holds the file cannot start under it.
constexpr const char* kAddressLimitKb = "524288";
// What marks the progress of a read on the bottom row; the bar beside it is left open.
const std::string kProgressMark = "%";
// The end of the bottom row's message that a read was stopped; a key takes it away.
const std::string kStoppedMessageEnd = "(Hit any key)";

const std::string kHead = "a.txt alpha\r\nb.txt beta\r\n";
const std::string kTail = "\r\nc.txt gamma\r\nd.txt delta\r\n";

class LargeDescription : public FaultTest {
protected:
    // talvo2 with its reads of DESCRIPT.ION slowed (SLOW_READS_* as slow_reads.cpp reads them),
    // under an address-space limit when one is given.
    std::unique_ptr<PtyTerminal> startSlowed(const std::string& dir, const std::vector<std::string>& slowness,
                                             const char* addressLimitKb = nullptr) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::vector<std::string> env = {"LD_PRELOAD=" SLOW_READS_LIBRARY,
                                        "ASAN_OPTIONS=" + std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                                            "verify_asan_link_order=0"};
        env.insert(env.end(), slowness.begin(), slowness.end());
        StartOptions options{.directory = dir, .env = env};
        if (addressLimitKb)
            options.wrapper = {"/bin/sh", "-c", std::string("ulimit -v ") + addressLimitKb + " && exec \"$0\" \"$@\""};
        return start(options);
    }

    // The file's bytes from offset, count of them.
    std::string bytesAt(const std::string& relative, long long offset, size_t count) const {
        std::string bytes(count, '\0');
        const int fd = open(at(relative).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return "<missing>";
        const ssize_t n = pread(fd, bytes.data(), count, offset);
        close(fd);
        bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
        return bytes;
    }

    // Where the first data at or after offset lies; the file's size when only a hole follows.
    long long nextData(const std::string& relative, long long offset) const {
        const int fd = open(at(relative).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return -1;
        const off_t found = lseek(fd, offset, SEEK_DATA);
        struct stat st {};
        fstat(fd, &st);
        close(fd);
        return found < 0 && errno == ENXIO ? st.st_size : found;
    }

    long long sizeOf(const std::string& relative) const {
        struct stat st {};
        return stat(at(relative).c_str(), &st) == 0 ? st.st_size : -1;
    }
};

// Progress is on the bottom row: the mark, or the screen that told it is gone already.
bool progressShown(const PtyTerminal& t) { return bottomRow(t).find(kProgressMark) != std::string::npos; }

bool anyRowHas(const PtyTerminal& t, const std::string& text) {
    for (const std::string& row : t.screenText())
        if (row.find(text) != std::string::npos) return true;
    return false;
}

// The list is up and its selection drawn, whatever the bottom row says (after Esc it marks
// the listing as incomplete rather than showing the status line).
bool listDrawn(const PtyTerminal& t) {
    if (t.text(0, 4, 7) != "TALVO/2") return false;
    for (int row = 1; row < t.rows() - 1; ++row)
        if (t.pcAttribute(row, 79) == kEditRow) return true;
    return false;
}

}  // namespace

// 4 GiB of which only the ends are real lines, on a small tmpfs, under an address-space limit
// an eighth of the file. The hole reads as one line far over the limits, with its warning.
// A save either keeps the hole a hole, and the rest byte for byte, or cannot be made in the
// space there is and leaves the old file as it was.
TEST_F(LargeDescription, FourGigabyteFileStartsShowsProgressAndSavesAnEdit) {
    if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory cannot live under an address-space limit";
    if (const int rc = tryMountTmpfs("d", "size=64m"); rc != 0) SKIP_OR_FAIL_MOUNT(rc);
    for (const char* name : {"d/a.txt", "d/b.txt", "d/c.txt", "d/d.txt"}) writeFile(name);
    {
        const int fd = open(at("d/DESCRIPT.ION").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << strerror(errno);
        ASSERT_EQ(pwrite(fd, kHead.data(), kHead.size(), 0), static_cast<ssize_t>(kHead.size()));
        const off_t tailAt = kSparseSize - static_cast<off_t>(kTail.size());
        ASSERT_EQ(pwrite(fd, kTail.data(), kTail.size(), tailAt), static_cast<ssize_t>(kTail.size()));
        close(fd);
    }
    ASSERT_EQ(sizeOf("d/DESCRIPT.ION"), kSparseSize);

    // The first 15 MiB slowed to 1.5 s, so the read lasts past the point where progress shows.
    auto t = startSlowed("d", {"SLOW_READS_MS_PER_MIB=100", "SLOW_READS_MAX_MS=1500"}, kAddressLimitKb);
    // Whenever the over-long line's warning comes, a key goes on; progress is looked for all along.
    bool progressSeen = false;
    while (!listDrawn(*t)) {
        ASSERT_TRUE(t->waitUntil([&] {
            progressSeen = progressSeen || progressShown(*t);
            return listDrawn(*t) || anyRowHas(*t, "press any key");
        }, kGenerousMs, "the list or the warning"));
        if (listDrawn(*t)) break;
        t->type("x");
        ASSERT_TRUE(t->waitForTextGone("press any key", kGenerousMs));
    }
    EXPECT_TRUE(progressSeen) << "no progress while reading";
    ASSERT_TRUE(waitForList(*t, kGenerousMs));
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "alpha")}, {3, fileRowText("b.txt", "0", "beta")},
                                 {4, fileRowText("c.txt", "0", "gamma")}, {5, fileRowText("d.txt", "0", "delta")}}));

    t->type("<Down>");
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    t->type("new ");
    ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the modified mark"));
    t->type("<F2>");
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t) || bottomRow(*t).starts_with("ERROR"); }, kGenerousMs,
                             "the save or its error"));
    const std::string head = "a.txt new alpha\r\nb.txt beta\r\n";
    if (!modifiedMark(*t)) {
        // Saved: the edit at the start, the hole still a hole, the end as it was.
        RecordProperty("outcome", "saved");
        EXPECT_EQ(sizeOf("d/DESCRIPT.ION"), kSparseSize + 4);
        EXPECT_EQ(bytesAt("d/DESCRIPT.ION", 0, head.size()), head);
        EXPECT_EQ(bytesAt("d/DESCRIPT.ION", kSparseSize + 4 - 4096, 4096),
                  std::string(4096 - kTail.size(), '\0') + kTail);
        EXPECT_GE(nextData("d/DESCRIPT.ION", 1 << 20), kSparseSize + 4 - (1 << 20)) << "the hole was filled";
        t->type("<Esc>");
    } else {
        // Not saved for want of space: the old file whole.
        RecordProperty("outcome", "no room for the copy");
        EXPECT_TRUE(bottomRow(*t).starts_with(kWriteError) || bottomRow(*t).starts_with(kOpenError)) << bottomRow(*t);
        t->type("x");
        EXPECT_EQ(sizeOf("d/DESCRIPT.ION"), kSparseSize);
        EXPECT_EQ(bytesAt("d/DESCRIPT.ION", 0, kHead.size()), kHead);
        EXPECT_EQ(bytesAt("d/DESCRIPT.ION", kSparseSize - 4096, 4096), std::string(4096 - kTail.size(), '\0') + kTail);
        EXPECT_GE(nextData("d/DESCRIPT.ION", 1 << 20), kSparseSize - (1 << 20));
        quitWithoutSaving(*t);
    }
    expectCleanEnd(*t, 0);
}

// A read slowed to about 3 s; Esc once its progress shows; an edit of an entry it had read
// and F2: the new file is the old one with that line changed, the unread rest byte for byte.
TEST_F(LargeDescription, EscDuringReadThenSaveKeepsTheUnreadRest) {
    makeDir("d");
    for (const char* name : {"d/a.txt", "d/b.txt", "d/z.txt"}) writeFile(name);
    std::string file = "a.txt first\r\nb.txt second\r\n";
    char line[80];
    for (int i = 0; file.size() < (32u << 20); ++i) {
        std::snprintf(line, sizeof line, "gone%07d.txt line %d of the part not yet read\r\n", i, i);
        file += line;
    }
    file += "z.txt last\r\n";
    writeFile("d/DESCRIPT.ION", file);

    auto t = startSlowed("d", {"SLOW_READS_MS_PER_MIB=100"});
    ASSERT_TRUE(t->waitUntil([&] { return progressShown(*t) || listDrawn(*t); }, kGenerousMs, "progress of the read"));
    ASSERT_TRUE(progressShown(*t)) << "no progress while reading:\n" << t->screenDump();
    t->type("<Esc>");
    ASSERT_TRUE(t->waitUntil([&] { return rtrim(bottomRow(*t)).ends_with(kStoppedMessageEnd); }, kGenerousMs,
                             "the message that the read stopped"));
    EXPECT_TRUE(t->waitForRowText(2, fileRowText("a.txt", "0", "first"))) << "the list is drawn under the message";
    t->type("x");
    ASSERT_TRUE(waitForList(*t, kGenerousMs));

    t->type("<Down>");
    ASSERT_TRUE(t->waitUntil([&] { return t->pcAttribute(2, 79) == kEditRow; }, 5000, "a.txt selected"));
    t->type("new ");
    ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the modified mark"));
    t->type("<F2>");
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, kGenerousMs, "the save"));
    t->type("<Esc>");
    expectCleanEnd(*t, 0);

    std::string expected = file;
    expected.replace(0, std::string("a.txt first").size(), "a.txt new first");
    const std::string saved = readFile("d/DESCRIPT.ION");
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected) << "first difference at byte "
                                   << std::mismatch(saved.begin(), saved.end(), expected.begin(), expected.end()).first -
                                          saved.begin();
}
