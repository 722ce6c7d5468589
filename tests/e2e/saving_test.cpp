// Typing descriptions, saving them with F2 and the question before unsaved ones are dropped.
#include "e2e/e2e_fixture.hpp"

namespace {

using Saving = E2ETest;

}  // namespace

TEST_F(Saving, TypedDescriptionsReachTheFileAsCrlfLines) {
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    writeFile("d/my file.txt");
    writeFile("d/DESCRIPT.ION", "b.txt old text\r\n");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));   // .., a.txt, b.txt, DESCRIPT.ION, my file.txt

    t->type("<Down>hello world");   // describe a.txt
    ASSERT_TRUE(t->waitForRowText(2, "hello world"));
    EXPECT_TRUE(modifiedMark(*t));
    t->type("<Down><Down><Down>spaced");   // describe "my file.txt"
    ASSERT_TRUE(t->waitForRowText(5, "spaced"));
    t->type("<F2>");   // save
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the modified mark gone"));

    // The file's own line first; new ones follow in table order.
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "b.txt old text\r\na.txt hello world\r\n\"my file.txt\" spaced\r\n");
    EXPECT_TRUE(waitForRows(*t, {{0, topBarText(5, 5)}}));
    t->type("<Esc>");   // saved: no question
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
}

TEST_F(Saving, NewFileWithAnAccentIsUtf8WithItsMark) {
    makeDir("d");
    writeFile("d/a.txt");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down>café<F2>");   // describe a.txt, save
    ASSERT_TRUE(t->waitForRowText(2, "café"));
    ASSERT_TRUE(t->waitUntil([&] { return exists("d/DESCRIPT.ION") && !modifiedMark(*t); }, 5000, "the save"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "\xEF\xBB\xBF" "a.txt caf\xC3\xA9\r\n");
}

TEST_F(Saving, ExitQuestionTakesYesOrNoInEitherCase) {
    struct Row { std::string answer; std::string fileAfter; };
    const std::vector<Row> rows = {
        {"n", "a.txt old\r\n"},
        {"N", "a.txt old\r\n"},
        {"y", "a.txt new old\r\n"},
        {"Y", "a.txt new old\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("answer " + row.answer);
        const std::string dir = "d" + row.answer;
        makeDir(dir);
        writeFile(dir + "/a.txt");
        writeFile(dir + "/DESCRIPT.ION", "a.txt old\r\n");
        auto t = start({.directory = dir});
        ASSERT_TRUE(waitForList(*t));
        t->type("<Down>new ");   // a.txt now reads "new old"
        ASSERT_TRUE(t->waitForRowText(2, "new old"));
        t->type("<Esc>");   // exit: the question
        ASSERT_TRUE(waitForBottom(*t, kExitQuestion));
        EXPECT_TRUE(waitForColours(*t, 24, repeat("W", 80)));
        t->type(row.answer);
        ASSERT_TRUE(t->waitForExit());
        EXPECT_EQ(t->exitCode(), 0);
        EXPECT_EQ(readFile(dir + "/DESCRIPT.ION"), row.fileAfter);
    }
}

TEST_F(Saving, ExitQuestionCancelledKeepsTheEdit) {
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/DESCRIPT.ION", "a.txt old\r\n");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down>new <Esc>");   // edit, then exit: the question
    ASSERT_TRUE(waitForBottom(*t, kExitQuestion));

    t->type("<Enter>x");   // no default answer: ignored
    ASSERT_TRUE(t->waitForQuiet());
    EXPECT_EQ(bottomRow(*t), kExitQuestion);
    EXPECT_FALSE(t->exited());

    t->type("c");   // cancel: back to the list, the edit still there
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    EXPECT_TRUE(waitForColours(*t, 24, repeat("B", 80)));
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "new old")}}));
    EXPECT_TRUE(modifiedMark(*t));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt old\r\n");

    t->type("<F2>");   // save; then Esc needs no question
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the modified mark gone"));
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt new old\r\n");
}

// Only a net change is an edit: a row typed on and taken back keeps its line byte for byte
// (the tab after its name, the one inside, its trailing blanks), and leaves nothing to save.
TEST_F(Saving, ARowTypedBackKeepsItsLineByteForByte) {
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    const std::string aLine = "a.txt\tone\ttwo  \r\n";
    writeFile("d/DESCRIPT.ION", aLine + "b.txt old\r\n");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));   // .., a.txt, b.txt, DESCRIPT.ION

    t->type("<Down><End>x");        // a.txt typed on
    ASSERT_TRUE(t->waitForText("two  x"));
    EXPECT_TRUE(modifiedMark(*t));
    t->type("<BS>");                // and taken back: nothing to save
    ASSERT_TRUE(t->waitForTextGone("two  x"));
    EXPECT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the modified mark gone"));
    t->type("<Down>new ");          // b.txt now reads "new old"
    ASSERT_TRUE(t->waitForRowText(3, "new old"));
    t->type("<F2>");
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the save"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), aLine + "b.txt new old\r\n");

    t->type("<Up>z<BS><Esc>");      // typed back again: Esc asks nothing
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), aLine + "b.txt new old\r\n");
}
