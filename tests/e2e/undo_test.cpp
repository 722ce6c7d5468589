// Ctrl-Z takes back the last change to a description and, pressed again, brings it again. In
// raw mode it reaches the program as the byte 0x1A, never as a stop.
#include "e2e/e2e_fixture.hpp"

namespace {

using Undo = E2ETest;
const std::string kCtrlZ = "\x1a";

}  // namespace

TEST_F(Undo, CtrlZTakesBackTypingAltYAndAltP) {
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    writeFile("d/DESCRIPT.ION", "a.txt old a\r\nb.txt old b\r\n");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));   // .., a.txt, b.txt, DESCRIPT.ION

    t->type("<Down>new <Down>");    // a.txt reads "new old a", the selection on b.txt
    ASSERT_TRUE(waitForStatus(*t, "b.txt"));
    t->type(kCtrlZ);                // back to a.txt, its text as before
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "old a")}}));
    EXPECT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "no mark: the text as read"));
    t->type(kCtrlZ);                // brought again
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "new old a")}}));
    EXPECT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the mark again"));

    t->type("<A-y>");               // a.txt's description deleted, the selection on b.txt
    ASSERT_TRUE(waitForStatus(*t, "b.txt"));
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0")}}));
    t->type(kCtrlZ);
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "new old a")}}));

    t->type("<A-c><Down><A-p>");    // a.txt's text pasted on b.txt
    EXPECT_TRUE(waitForRows(*t, {{3, fileRowText("b.txt", "0", "new old a")}}));
    t->type(kCtrlZ);
    ASSERT_TRUE(waitForStatus(*t, "b.txt"));
    EXPECT_TRUE(waitForRows(*t, {{3, fileRowText("b.txt", "0", "old b")}}));

    t->type("<F2>");
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the save"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt new old a\r\nb.txt old b\r\n");
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
}
