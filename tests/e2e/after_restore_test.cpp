// What the program writes after it gave the terminal back reaches the user's own screen, with
// no list around it: a name's control characters show there as glyphs too, never as the
// escape sequences they would spell.
#include <csignal>
#include "e2e/fault_fixture.hpp"
#include "support/parked_rows.hpp"

namespace {

using AfterRestore = FaultTest;

}  // namespace

// SIGTERM with an unsaved edit in a directory whose name holds ESC [ 3 1 m: the notice names
// the parked file, and the terminal is not turned red by it.
TEST_F(AfterRestore, NoticeShowsControlCharactersOfThePathAsGlyphs) {
    const std::string dir = "d\x1b[31mred";
    makeDir(dir);
    writeFile(dir + "/a.txt");
    writeFile(dir + "/DESCRIPT.ION", "a.txt old\r\n");
    auto t = start({.directory = dir, .cols = 132});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down>new ");
    ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the edit's mark"));
    ASSERT_TRUE(t->sendSignal(SIGTERM));
    expectCleanEnd(*t, 128 + SIGTERM);
    EXPECT_EQ(parkedRows(readFile(dir + "/DESCRIPT.ION.unsaved")), "= a.txt\told\tnew old\n");
    EXPECT_TRUE(t->waitForText("talvo2: unsaved descriptions were written to " + root + "/d\u2190[31mred/DESCRIPT.ION.unsaved"))
        << t->rawOutput();
    EXPECT_EQ(t->rawOutput().find(dir), std::string::npos) << "the name's own bytes reached the terminal";
}
