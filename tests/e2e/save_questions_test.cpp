// The questions a save asks in the running program: a character the file's code page cannot
// hold, and a file another program changed while the list was up.
#include "e2e/e2e_fixture.hpp"

namespace {

const std::string kUtf8Question =
    "WARNING: CP437 cannot hold a character. Save as UTF-8 with BOM?        (Yes/No)";
const std::string kChangedQuestion =
    "WARNING: DESCRIPT.ION was changed by another program. Merge the edits? (Yes/No)";

using SaveQuestions = E2ETest;

TEST_F(SaveQuestions, EuroInACp437FileAsksAndYesWritesUtf8WithItsMark) {
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    const std::string cp437 = "a.txt Gr\x81\xE1" "e\r\nb.txt caf\x82\r\n";   // "Grüße", "café"
    writeFile("d/DESCRIPT.ION", cp437);
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));   // .., a.txt, b.txt, DESCRIPT.ION
    ASSERT_TRUE(t->waitForRowText(2, "Grüße"));

    t->type("<Down><Down>€");   // b.txt now reads "€café"
    ASSERT_TRUE(t->waitForRowText(3, "€café"));
    t->type("<F2>");            // save: the question
    ASSERT_TRUE(waitForBottom(*t, kUtf8Question));
    EXPECT_TRUE(waitForColours(*t, 24, repeat("W", 80)));
    t->type("n");               // cancelled: the file as it was, the edit and its mark stay
    ASSERT_TRUE(waitForBottom(*t, "Not saved: the descriptions are kept"));
    EXPECT_TRUE(modifiedMark(*t));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), cp437);
    EXPECT_TRUE(t->waitForRowText(3, "€café"));

    t->type("<F2>");            // again: the question again
    ASSERT_TRUE(waitForBottom(*t, kUtf8Question));
    t->type("y");               // every line as UTF-8 with the mark, reading as before
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the modified mark gone"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"),
              "\xEF\xBB\xBF" "a.txt Gr\xC3\xBC\xC3\x9F" "e\r\nb.txt \xE2\x82\xAC" "caf\xC3\xA9\r\n");
    t->type("<Esc>");           // saved: no question
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
}

TEST_F(SaveQuestions, FileChangedByAnotherProgramAsksAndYesMergesTheEditIntoIt) {
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    writeFile("d/c.txt");
    writeFile("d/DESCRIPT.ION", "a.txt one\r\nb.txt two\r\n");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));   // .., a.txt, b.txt, c.txt, DESCRIPT.ION

    t->type("<Down>my ");           // a.txt now reads "my one"
    ASSERT_TRUE(t->waitForRowText(2, "my one"));
    // Another program rewrites the file: a.txt edited there as well, a line for c.txt.
    const std::string theirs = "a.txt their one\r\nb.txt two\r\nc.txt new line\r\n";
    writeFile("d/DESCRIPT.ION", theirs);

    t->type("<F2>");                // save: the question
    ASSERT_TRUE(waitForBottom(*t, kChangedQuestion));
    EXPECT_TRUE(waitForColours(*t, 24, repeat("W", 80)));
    t->type("x<Enter>");            // no answer: the question stays
    ASSERT_TRUE(t->waitForQuiet());
    EXPECT_EQ(bottomRow(*t), kChangedQuestion);
    t->type("n");                   // cancelled: their file untouched, the edit and its mark stay
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    EXPECT_TRUE(modifiedMark(*t));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), theirs);

    t->type("<F2>");                // again: the question again
    ASSERT_TRUE(waitForBottom(*t, kChangedQuestion));
    t->type("y");                   // merged: their new line, this session's text for a.txt
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the modified mark gone"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt my one\r\nb.txt two\r\nc.txt new line\r\n");
    EXPECT_TRUE(t->waitForRowText(4, "new line"));
    EXPECT_TRUE(t->waitForRowText(2, "my one"));
    t->type("<Esc>");               // saved: no question
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
}

// A row typed on and taken back has no edit to merge: the other program's new text for it
// stays, in its bytes.
TEST_F(SaveQuestions, ARowTypedBackLeavesTheOtherProgramsTextInTheMerge) {
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    writeFile("d/DESCRIPT.ION", "a.txt one\r\nb.txt two\r\n");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));   // .., a.txt, b.txt, DESCRIPT.ION

    t->type("<Down>xy<BS><BS>");    // a.txt typed on and taken back: "one" as read
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    t->type("<Down>my ");           // b.txt now reads "my two"
    ASSERT_TRUE(t->waitForRowText(3, "my two"));
    // Another program gives a.txt a new text, written its own way.
    writeFile("d/DESCRIPT.ION", "a.txt\ttheir  one \r\nb.txt two\r\n");

    t->type("<F2>");                // save: the question
    ASSERT_TRUE(waitForBottom(*t, kChangedQuestion));
    t->type("y");                   // merged: their a.txt, this session's b.txt
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the modified mark gone"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt\ttheir  one \r\nb.txt my two\r\n");
    EXPECT_TRUE(t->waitForRowText(2, "their  one"));
    t->type("<Esc>");               // saved: no question
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
}

}  // namespace
