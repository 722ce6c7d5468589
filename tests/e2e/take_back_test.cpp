// Parked edits taken back at the next start: a row is taken only where the file still has the
// text it was parked against, a row another program changed as well is asked about, a
// cleared row comes back cleared, and nothing is offered to another directory at that path.
#include <csignal>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include "e2e/fault_fixture.hpp"
#include "host/host_state_files.hpp"
#include "support/parked_rows.hpp"

namespace {

const std::string kBesideQuestion =
    "WARNING: Unsaved descriptions in DESCRIPT.ION.unsaved. Take them in?   (Yes/No)";
const std::string kStateQuestion =
    "WARNING: Unsaved descriptions of this dir. were parked. Take them in?  (Yes/No)";

class TakeBack : public FaultTest {
protected:
    // Peak resident memory of the running program in kB, from /proc; -1 when unknown.
    static long peakMemoryKb(const PtyTerminal& t) {
        std::istringstream status(readHostFile("/proc/" + std::to_string(t.pid()) + "/status"));
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
        return -1;
    }
    // a.txt described "old", and a directory at DESCRIPT.ION.unsaved, so edits park in the
    // state directory.
    void fillParkingInState(const std::string& d) {
        writeFile(d + "/a.txt");
        writeFile(d + "/DESCRIPT.ION", "a.txt old\r\n");
        makeDir(d + "/DESCRIPT.ION.unsaved");
    }
};

}  // namespace

TEST_F(TakeBack, TakesRowsTheFileStillHasAsParkedAndAsksWhereBothChanged) {
    makeDir("d");
    for (const char* name : {"d/a.txt", "d/b.txt", "d/c.txt", "d/ca.txt", "d/d.txt"}) writeFile(name);
    writeFile("d/DESCRIPT.ION", "a.txt alpha\r\nb.txt bravo\r\nc.txt charlie\r\nca.txt cab\r\nd.txt delta\r\n");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down>new ");              // a.txt: "new alpha"
    t->type("<Down><Down><Alt-y>");     // c.txt cleared; the selection moves on to ca.txt
    ASSERT_TRUE(waitForStatus(*t, "ca.txt"));
    t->type("new <Down>new ");          // ca.txt "new cab", d.txt "new delta", still in the row editor
    ASSERT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "new alpha")}, {4, fileRowText("c.txt", "0")},
                                 {5, fileRowText("ca.txt", "0", "new cab")}, {6, fileRowText("d.txt", "0", "new delta")}}));
    ASSERT_TRUE(t->sendSignal(SIGHUP));
    expectCleanEnd(*t, 128 + SIGHUP);
    EXPECT_EQ(parkedRows(readFile("d/DESCRIPT.ION.unsaved")),
              "= a.txt\talpha\tnew alpha\n= c.txt\tcharlie\t\n= ca.txt\tcab\tnew cab\n= d.txt\tdelta\tnew delta\n")
        << "only the edited rows, each with the text it was read with";

    // Another program changes b.txt (not edited here), ca.txt and d.txt (edited here too).
    writeFile("d/DESCRIPT.ION",
              "a.txt alpha\r\nb.txt bravo theirs\r\nc.txt charlie\r\nca.txt cab theirs\r\nd.txt delta theirs\r\n");
    struct Row {
        int row;
        const char* name;
        std::string shown;   // after the take-back
    };
    const std::vector<Row> rows = {
        {2, "a.txt", "new alpha"},      // unchanged there since parked: taken
        {3, "b.txt", "bravo theirs"},   // not parked: the other program's text stays
        {4, "c.txt", ""},               // cleared, and cleared it comes back
        {5, "ca.txt", "cab theirs"},    // both changed, N: theirs
        {6, "d.txt", "new delta"},      // both changed, Y: the parked text
    };
    auto next = start({.directory = "d"});
    ASSERT_TRUE(waitForBottom(*next, kBesideQuestion));
    next->type("y");
    ASSERT_TRUE(waitForBottom(*next, "Both changed. Parked: new cab"));
    EXPECT_TRUE(waitForRows(*next, {{5, fileRowText("ca.txt", "0", "cab theirs")}})) << "the row shows the file's text";
    EXPECT_TRUE(bottomRow(*next).ends_with("Take it?  (Yes/No)")) << bottomRow(*next);
    EXPECT_TRUE(waitForColours(*next, 24, repeat("W", 80)));
    next->type("n");
    ASSERT_TRUE(waitForBottom(*next, "Both changed. Parked: new delta"));
    next->type("y");
    ASSERT_TRUE(waitForStatus(*next, ".."));
    for (const Row& r : rows) EXPECT_TRUE(waitForRows(*next, {{r.row, fileRowText(r.name, "0", r.shown)}})) << r.name;
    EXPECT_TRUE(modifiedMark(*next));
    next->type("<F2>");
    ASSERT_TRUE(next->waitUntil([&] { return !modifiedMark(*next); }, 5000, "the save"));
    next->type("<Esc>");
    expectCleanEnd(*next, 0);
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt new alpha\r\nb.txt bravo theirs\r\nca.txt cab theirs\r\nd.txt new delta\r\n");
    EXPECT_EQ(readFile("d/DESCRIPT.ION.unsaved"), "<missing>");
}

TEST_F(TakeBack, IsOfferedOnlyToTheDirectoryTheEditsWereParkedIn) {
    struct Case {
        const char* name;
        std::function<bool(const std::string& d)> replace;   // false: skipped here
        bool offered;
    };
    const std::vector<Case> cases = {
        {"the same directory", [](const std::string&) { return true; }, true},
        {"another directory made at the path",
         [this](const std::string& d) {
             return rename(at(d).c_str(), at(d + ".old").c_str()) == 0 && mkdir(at(d).c_str(), 0755) == 0;
         },
         false},
        {"another tmpfs mounted at the path",
         [this](const std::string& d) {
             return umount2(at(d).c_str(), 0) == 0 && tryMountTmpfs(d, "size=1m") == 0;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string d = "case" + std::to_string(&c - cases.data());
        if (&c == &cases.back()) {
            if (const int rc = tryMountTmpfs(d, "size=1m"); rc != 0) SKIP_OR_FAIL_MOUNT(rc);
        } else {
            makeDir(d);
        }
        fillParkingInState(d);
        auto t = start({.directory = d});
        ASSERT_TRUE(waitForList(*t));
        t->type("<Down><Down>new ");   // below the directory DESCRIPT.ION.unsaved
        ASSERT_TRUE(waitForRows(*t, {{3, fileRowText("a.txt", "0", "new old")}}));
        ASSERT_TRUE(t->sendSignal(SIGHUP));
        expectCleanEnd(*t, 128 + SIGHUP);
        const std::string stateFile = home + "/.local/state/talvo2/unsaved/" + parkedFileName(at(d));
        const std::string parked = readHostFile(stateFile);
        ASSERT_NE(parked, "<missing>");

        ASSERT_TRUE(c.replace(d));
        if (!c.offered) fillParkingInState(d);
        auto next = start({.directory = d});
        if (c.offered) {
            ASSERT_TRUE(waitForBottom(*next, kStateQuestion));
            next->type("n");
        }
        ASSERT_TRUE(waitForStatus(*next, ".."));
        ASSERT_TRUE(next->waitForQuiet());
        EXPECT_EQ(bottomRow(*next).find("WARNING"), std::string::npos) << bottomRow(*next);
        EXPECT_TRUE(waitForRows(*next, {{3, fileRowText("a.txt", "0", "old")}}));
        EXPECT_FALSE(modifiedMark(*next));
        next->type("<Esc>");
        expectCleanEnd(*next, 0);
        EXPECT_EQ(readHostFile(stateFile), parked) << "kept for its own directory";
        EXPECT_EQ(parkedRows(parked), "= a.txt\told\tnew old\n");
    }
}

TEST_F(TakeBack, AParkedFileTooLargeToBeOneIsNotReadAndSaysSo) {
    constexpr long kMemoryBoundKb = kAddressSanitizer ? 4L << 30 : 100 * 1024;
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/DESCRIPT.ION", "a.txt old\r\n");
    makeSparse("d/DESCRIPT.ION.unsaved", 3'000'000'000LL);
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForBottom(*t, "ERROR : DESCRIPT.ION.unsaved is over 64 MiB: not taken in  (Hit any key)", 20000));
    EXPECT_LT(peakMemoryKb(*t), kMemoryBoundKb);
    t->type("x");
    ASSERT_TRUE(waitForStatus(*t, ".."));
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "old")}}));
    t->type("<Esc>");
    expectCleanEnd(*t, 0);
    struct stat st {};
    ASSERT_EQ(stat(at("d/DESCRIPT.ION.unsaved").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 3'000'000'000LL) << "left as it is";
}
