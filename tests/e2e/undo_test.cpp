// Ctrl-Z takes back the changes to descriptions one by one, Ctrl-Y brings them again, and the
// bottom row says which. In raw mode they reach the program as the bytes 0x1A and 0x19, never
// as a stop.
#include "e2e/e2e_fixture.hpp"

namespace {

using Undo = E2ETest;
const std::string kCtrlZ = "\x1a";
const std::string kCtrlY = "\x19";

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
    ASSERT_TRUE(waitForBottom(*t, "Undone: description of a.txt"));
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "old a")}}));
    EXPECT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "no mark: the text as read"));
    t->type(kCtrlY);                // brought again
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "new old a")}}));
    EXPECT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the mark again"));

    t->type("<A-y>");               // a.txt's description deleted, the selection on b.txt
    ASSERT_TRUE(waitForStatus(*t, "b.txt"));
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0")}}));
    t->type(kCtrlZ);
    ASSERT_TRUE(waitForBottom(*t, "Undone: description of a.txt"));
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "new old a")}}));

    t->type("<A-c><Down><A-p>");    // a.txt's text pasted on b.txt
    EXPECT_TRUE(waitForRows(*t, {{3, fileRowText("b.txt", "0", "new old a")}}));
    t->type(kCtrlZ);
    ASSERT_TRUE(waitForBottom(*t, "Undone: description of b.txt"));
    EXPECT_TRUE(waitForRows(*t, {{3, fileRowText("b.txt", "0", "old b")}}));

    t->type("<F2>");
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the save"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt new old a\r\nb.txt old b\r\n");
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
}

// Back to the start one change at a time, across a save and a resize: reaching the text on disk
// clears the mark (the exit asks nothing), a new change drops what could be redone, and a new
// pass starts with nothing to undo.
TEST_F(Undo, BackToTheStartOneChangeAtATime) {
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    writeFile("d/DESCRIPT.ION", "a.txt one   \r\nb.txt two\r\n");   // read with trailing blanks
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));   // .., a.txt, b.txt, DESCRIPT.ION
    t->type("<Down>x<Down>y<Up><A-y>");   // a.txt "xone", b.txt "ytwo", then a.txt cleared
    ASSERT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0")}, {3, fileRowText("b.txt", "0", "ytwo")}}));
    t->type("<F2>");
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the save"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "b.txt ytwo\r\n");
    t->resize(30, 90);
    t->type(kCtrlZ);                 // after the save the history is still there
    ASSERT_TRUE(waitForBottom(*t, "Undone: description of a.txt"));
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "xone")}}));
    EXPECT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "changed again"));
    t->type(kCtrlY);                 // the saved state again: no mark
    ASSERT_TRUE(waitForBottom(*t, "Redone: description of a.txt"));
    EXPECT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the saved state"));
    t->resize(25, 80);
    t->type(kCtrlZ + kCtrlZ);
    ASSERT_TRUE(waitForBottom(*t, "Undone: description of b.txt"));
    t->type(kCtrlZ);
    ASSERT_TRUE(waitForBottom(*t, "Undone: description of a.txt"));
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "one")}, {3, fileRowText("b.txt", "0", "two")}}));
    t->type(kCtrlZ);
    ASSERT_TRUE(waitForBottom(*t, "Nothing to undo"));
    t->type(kCtrlY);                 // the trailing blanks read break nothing
    ASSERT_TRUE(waitForBottom(*t, "Redone: description of a.txt"));
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "xone")}}));
    t->type("<Down>z");              // a new change: nothing left to redo
    ASSERT_TRUE(waitForRows(*t, {{3, fileRowText("b.txt", "0", "ztwo")}}));
    t->type(kCtrlY);
    ASSERT_TRUE(waitForBottom(*t, "Nothing to redo"));
    t->type("<A-r>");                // a new pass (not saved) forgets the history
    ASSERT_TRUE(waitForBottom(*t, "WARNING: Descriptionfile not saved. Save before rereading dir.? (Yes/No/Cancel)"));
    t->type("n");
    ASSERT_TRUE(waitForRows(*t, {{3, fileRowText("b.txt", "0", "ytwo")}}));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "b.txt ytwo\r\n");
    t->type(kCtrlZ);
    ASSERT_TRUE(waitForBottom(*t, "Nothing to undo"));
    t->type("<Esc>");                // nothing changed: no question
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
}
