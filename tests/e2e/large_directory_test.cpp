// Directories far beyond the old 600-row table: every entry is listed, counted and reachable,
// and a save in a directory of 100,000 entries changes only the line that was edited. No
// speed is measured here (scripts/bench does that); the waits are generous.
#include <fcntl.h>
#include <regex>
#include <set>
#include <sstream>
#include <unistd.h>
#include "e2e/fault_fixture.hpp"

namespace {

constexpr int kGenerousMs = 60000;

class LargeDirectory : public FaultTest {
protected:
    // Empty files named by the pattern and their numbers, made the quick way.
    void makeEmptyFiles(const std::string& dir, const char* pattern, int first, int count) {
        const int dirFd = open(at(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(dirFd, 0) << strerror(errno);
        char name[64];
        for (int i = first; i < first + count; ++i) {
            std::snprintf(name, sizeof name, pattern, i);
            const int fd = openat(dirFd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0) << name << ": " << strerror(errno);
            close(fd);
        }
        close(dirFd);
    }

    static std::vector<std::string> linesOf(const std::string& bytes) {
        std::vector<std::string> lines;
        std::istringstream in(bytes);
        for (std::string line; std::getline(in, line, '\n');) lines.push_back(line + "\n");
        return lines;
    }
};

// The numbers in the entry counter's 16 columns (58 to 73), whatever their layout.
std::vector<long> counterNumbers(const PtyTerminal& t) {
    const std::string cells = t.text(0, 58, 16);
    std::vector<long> numbers;
    const std::regex digits("[0-9]+");
    for (auto it = std::sregex_iterator(cells.begin(), cells.end(), digits); it != std::sregex_iterator(); ++it)
        numbers.push_back(std::stol(it->str()));
    return numbers;
}

testing::AssertionResult waitForCounter(PtyTerminal& t, long entry, long count, int timeoutMs = 5000) {
    testing::AssertionResult shown = t.waitUntil([&] { return counterNumbers(t) == std::vector<long>{entry, count}; },
                                                 timeoutMs, "the counter at " + std::to_string(entry) + " of " +
                                                                std::to_string(count));
    if (!shown) shown << "counter cells: \"" << t.text(0, 58, 16) << "\"";
    return shown;
}

// The names on the list rows, as the first column shows them.
std::set<std::string> namesShown(const PtyTerminal& t) {
    std::set<std::string> names;
    for (int row = 1; row < t.rows() - 1; ++row) {
        const std::string name = rtrim(t.text(row, 0, 12));
        if (!name.empty() && name != "..") names.insert(name);
    }
    return names;
}

}  // namespace

// 1,500 photos: paging shows each of them once in order, Ctrl-PgDn reaches the last, and
// what is typed there is saved.
TEST_F(LargeDirectory, FifteenHundredEntriesAreAllListedReachedAndDescribed) {
    constexpr int kFiles = 1500, kRows = kFiles + 1;   // and ".."
    makeDir("photos");
    makeEmptyFiles("photos", "img%04d.jpg", 1, kFiles);

    auto t = start({.directory = "photos"});
    ASSERT_TRUE(waitForList(*t, kGenerousMs));
    EXPECT_TRUE(waitForCounter(*t, 1, kRows));

    std::set<std::string> seen = namesShown(*t);
    for (long entry = 1; entry < kRows;) {
        t->type("<PgDn>");
        ASSERT_TRUE(t->waitUntil([&] { return !counterNumbers(*t).empty() && counterNumbers(*t)[0] > entry; }, 5000,
                                 "the page after entry " + std::to_string(entry)));
        entry = counterNumbers(*t)[0];
        char selected[32];
        std::snprintf(selected, sizeof selected, "img%04ld.jpg", entry - 1);
        ASSERT_TRUE(waitForStatus(*t, selected));
        ASSERT_TRUE(t->waitForQuiet(50));   // the page drawn whole
        const std::set<std::string> page = namesShown(*t);
        seen.insert(page.begin(), page.end());
    }
    std::string missing;
    int missingCount = 0;
    char name[32];
    for (int i = 1; i <= kFiles; ++i) {
        std::snprintf(name, sizeof name, "img%04d.jpg", i);
        if (!seen.contains(name) && missingCount++ < 5) missing += std::string(" ") + name;
    }
    EXPECT_EQ(missingCount, 0) << "never shown:" << missing;
    EXPECT_EQ(seen.size(), static_cast<size_t>(kFiles));

    t->type("<C-PgUp>");
    ASSERT_TRUE(waitForCounter(*t, 1, kRows));
    t->type("<C-PgDn>");
    ASSERT_TRUE(waitForStatus(*t, "img1500.jpg"));
    EXPECT_TRUE(waitForCounter(*t, kRows, kRows));
    t->type("the last photo");
    ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the modified mark"));
    t->type("<F2>");
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, kGenerousMs, "the save"));
    t->type("<Esc>");
    expectCleanEnd(*t, 0);
    EXPECT_EQ(readFile("photos/DESCRIPT.ION"), "img1500.jpg the last photo\r\n");
}

// Every entry described, in a file of 100,000 lines with lines of absent names among them:
// after one edit and F2 the file is the old one with that line changed, byte for byte.
TEST_F(LargeDirectory, EditInHundredThousandEntriesKeepsEveryOtherLine) {
    constexpr int kFiles = 100000;
    makeDir("big");
    makeEmptyFiles("big", "a%06d", 0, kFiles - 1);   // and the DESCRIPT.ION
    std::string file;
    char line[96];
    for (int i = 0; i < kFiles; ++i) {
        if (i % 1000 == 999) std::snprintf(line, sizeof line, "gone%06d.txt is no longer there\r\n", i);
        else std::snprintf(line, sizeof line, "a%06d described as number %d\r\n", i, i);
        file += line;
    }
    writeFile("big/DESCRIPT.ION", file);

    auto t = start({.directory = "big"});
    ASSERT_TRUE(waitForList(*t, kGenerousMs));
    t->type("<Down>");   // the first file
    ASSERT_TRUE(waitForStatus(*t, "a000000"));
    t->type("changed ");
    ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the modified mark"));
    t->type("<F2>");
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, kGenerousMs, "the save"));
    t->type("<Esc>");
    expectCleanEnd(*t, 0);

    const std::vector<std::string> before = linesOf(file), after = linesOf(readFile("big/DESCRIPT.ION"));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0], "a000000 changed described as number 0\r\n");
    int differing = 0;
    for (size_t i = 1; i < before.size(); ++i)
        if (after[i] != before[i] && differing++ < 5) ADD_FAILURE() << "line " << i + 1 << ": " << after[i];
    EXPECT_EQ(differing, 0);
}
