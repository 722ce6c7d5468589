// Inputs far beyond the table: a DESCRIPT.ION of a million lines, one of 50 MB in a single
// line, and a directory of 100,000 entries. The list comes up (in generous time, no speed
// is measured here), with the warnings the program gives, and a save loses no line of an
// entry that exists.
#include <fcntl.h>
#include <set>
#include <sstream>
#include <unistd.h>
#include "e2e/fault_fixture.hpp"

namespace {

constexpr int kGenerousMs = 20000;
// About three times the largest file: room for the file and its lines, not for the whole
// file decoded at four bytes a character. AddressSanitizer keeps freed memory in
// quarantine, so a sanitizer build has no such bound.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMemoryBoundKb = 4L << 30;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr long kMemoryBoundKb = 4L << 30;
#else
constexpr long kMemoryBoundKb = 160 * 1024;
#endif
#else
constexpr long kMemoryBoundKb = 160 * 1024;
#endif
const std::string kTableFull = "ERROR : Maximum number of Entries per directory reached.";
const std::string kOnlyFirst = "        You will now edit only the first  600 Entries.";
const std::string kOverLong = "A  description  was longer  than 511  chars.";

class LargeInputs : public FaultTest {
protected:
    // Empty files, made the quick way.
    void makeEmptyFiles(const std::string& dir, int count) {
        char name[32];
        for (int i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, "/f%06d", i);
            const int fd = open((at(dir) + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            ASSERT_GE(fd, 0) << name << ": " << strerror(errno);
            close(fd);
        }
    }

    // The peak resident memory of the running program in kB, from /proc; -1 when unknown.
    static long peakMemoryKb(const PtyTerminal& t) {
        std::istringstream status(readHostFile("/proc/" + std::to_string(t.pid()) + "/status"));
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
        return -1;
    }

    static std::set<std::string> linesOf(const std::string& bytes) {
        std::set<std::string> lines;
        std::istringstream in(bytes);
        for (std::string line; std::getline(in, line, '\n');) lines.insert(line);
        return lines;
    }
};

}  // namespace

TEST_F(LargeInputs, MillionLinesAreReadAndTheLastOneForANameWins) {
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    std::string file = "a.txt first\r\n";
    char line[64];
    for (int i = 0; i < 1000000; ++i) {
        std::snprintf(line, sizeof line, "gone%07d.txt described as number %d\r\n", i, i);
        file += line;
        if (i == 500000) file += "a.txt last\r\n";
    }
    file += "b.txt bee";   // the last line has no line end
    writeFile("d/DESCRIPT.ION", file);

    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t, kGenerousMs));
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "last")}, {3, fileRowText("b.txt", "0", "bee")}}));
    EXPECT_LT(peakMemoryKb(*t), kMemoryBoundKb);
    quitWithoutSaving(*t);
    expectCleanEnd(*t, 0);
}

TEST_F(LargeInputs, FiftyMegabyteLineIsCutWithTheWarning) {
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    const std::string file = "a.txt " + std::string(50 << 20, 'x') + "\r\nb.txt bee\r\n";
    writeFile("d/DESCRIPT.ION", file);

    auto t = start({.directory = "d"});
    ASSERT_TRUE(t->waitForText(kOverLong, kGenerousMs));
    EXPECT_TRUE(t->waitForText("Now press any key."));
    EXPECT_LT(peakMemoryKb(*t), kMemoryBoundKb);
    t->type("x");
    ASSERT_TRUE(waitForList(*t, kGenerousMs));
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", std::string(55, 'x') + "\u25BA")},
                                 {3, fileRowText("b.txt", "0", "bee")}}));
    quitWithoutSaving(*t);
    expectCleanEnd(*t, 0);
    EXPECT_EQ(readFile("d/DESCRIPT.ION").size(), file.size()) << "left without saving: the long line stays";
}

// The table takes 600 of them; a save keeps the lines of all existing entries, the 600 and
// the rest alike, and those of names that are gone.
TEST_F(LargeInputs, HundredThousandEntriesKeepEveryLineOfAnExistingName) {
    constexpr int kFiles = 100000, kDescribedEvery = 50;
    makeDir("big");
    makeEmptyFiles("big", kFiles);
    std::string file;
    std::vector<std::string> kept, gone;
    char line[64];
    for (int i = 0; i < kFiles; i += kDescribedEvery) {
        std::snprintf(line, sizeof line, "f%06d described as number %d", i, i);
        kept.push_back(line);
    }
    for (int i = 0; i < 10; ++i) gone.push_back("gone" + std::to_string(i) + ".txt no longer there");
    for (size_t i = 0; i < kept.size(); ++i) {
        file += kept[i] + "\r\n";
        if (i % 200 == 0 && i / 200 < gone.size()) file += gone[i / 200] + "\r\n";
    }
    writeFile("big/DESCRIPT.ION", file);

    auto t = start({.directory = "big"});
    ASSERT_TRUE(t->waitForText(kTableFull, kGenerousMs));
    ASSERT_TRUE(t->waitForText(kOnlyFirst));
    t->type("x");
    ASSERT_TRUE(waitForList(*t, kGenerousMs));
    EXPECT_TRUE(t->rowText(0).find("Entry   1 of 600") != std::string::npos) << t->rowText(0);

    t->type("<Down>");   // the first file
    ASSERT_TRUE(t->waitUntil([&] { return bottomRow(*t).starts_with("f"); }, 5000, "a file selected"));
    const std::string changed = bottomRow(*t).substr(0, 7);
    t->type("changed ");
    ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the modified mark"));
    t->type("<F2>");
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, kGenerousMs, "the save"));
    t->type("<Esc>");
    expectCleanEnd(*t, 0);

    std::set<std::string> lines = linesOf(readFile("big/DESCRIPT.ION"));
    std::string changedLine;
    for (const std::string& l : lines)
        if (l.starts_with(changed + " changed")) changedLine = l;
    EXPECT_NE(changedLine, "") << changed << " has its new description";
    bool hadLine = false;
    int missing = 0;
    for (const std::string& l : kept) {
        if (l.starts_with(changed + " ")) hadLine = true;
        else if (!lines.contains(l + "\r") && missing++ < 5) ADD_FAILURE() << "lost: " << l;
    }
    EXPECT_EQ(missing, 0);
    for (const std::string& l : gone) EXPECT_TRUE(lines.contains(l + "\r")) << "lost: " << l;
    EXPECT_EQ(lines.size(), kept.size() + gone.size() + (hadLine ? 0 : 1));
}
