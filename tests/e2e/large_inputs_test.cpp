// Large DESCRIPT.IONs: a million lines, and 50 MB in a single line. The list comes up (in
// generous time, no speed is measured here) with the warnings the program gives. Directories
// of many entries are in large_directory_test.cpp.
#include <sstream>
#include "e2e/fault_fixture.hpp"

namespace {

constexpr int kGenerousMs = 20000;
// About three times the largest file: room for the file and its lines, not for the whole
// file decoded at four bytes a character; a sanitizer build has no such bound.
constexpr long kMemoryBoundKb = kAddressSanitizer ? 4L << 30 : 160 * 1024;
const std::string kOverLong = "A  description  was longer  than 511  chars.";

class LargeInputs : public FaultTest {
protected:
    // The peak resident memory of the running program in kB, from /proc; -1 when unknown.
    static long peakMemoryKb(const PtyTerminal& t) {
        std::istringstream status(readHostFile("/proc/" + std::to_string(t.pid()) + "/status"));
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
        return -1;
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
