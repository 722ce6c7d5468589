// F8: the file and its row go after a yes; anything else leaves both.
#include <filesystem>
#include "e2e/e2e_fixture.hpp"

namespace {

// The padding before "(Yes/No)" matters: one test compares the whole bottom row with this string,
// so a change of spacing in the program must be repeated here.
const std::string kQuestion = "WARNING: Do you really want to delete the current file ?               (Yes/No)";
const std::string kNotFound = "DosDelete ERROR 2  : 'File not found'                             (Hit any key)";

class Delete : public E2ETest {
protected:
    // .., a.txt, b.txt, c.txt, d.txt
    std::unique_ptr<PtyTerminal> startOnFourFiles() {
        // Failures are reported with EXPECT because googletest's ASSERT macros return without a
        // value and so do not compile in a function that returns the terminal; the tests therefore
        // run on even if the list never appeared.
        makeDir("d");
        for (const char* name : {"d/a.txt", "d/b.txt", "d/c.txt", "d/d.txt"}) writeFile(name);
        auto t = start({.directory = "d"});
        EXPECT_TRUE(waitForList(*t));
        return t;
    }

    // F8 on the current entry and the question on the bottom row.
    void askToDelete(PtyTerminal& t) {
        // An ASSERT that fails here leaves only this helper, not the calling test, which then goes
        // on to type its answer anyway.
        t.type("<F8>");
        ASSERT_TRUE(waitForBottom(t, kQuestion));
        EXPECT_TRUE(waitForColours(t, 24, repeat("W", 80)));
    }
};

}  // namespace

TEST_F(Delete, YesRemovesTheFileAndItsRow) {
    auto t = startOnFourFiles();
    t->type("<Down><Down>");   // to b.txt
    ASSERT_TRUE(waitForStatus(*t, "b.txt"));
    askToDelete(*t);
    // Ignored keys change nothing that could be waited for, so the test waits for the output to go
    // quiet before it looks at the question again.
    t->type("<Esc>x");   // no Cancel: both ignored
    ASSERT_TRUE(t->waitForQuiet());
    EXPECT_EQ(bottomRow(*t), kQuestion);

    t->type("y");
    // The selection keeps its position, not its name: b.txt was entry 3 of 5, and c.txt is now
    // entry 3 of 4, on screen row 3 because ".." takes row 1.
    ASSERT_TRUE(waitForStatus(*t, "c.txt"));   // the next entry moved into place
    EXPECT_FALSE(exists("d/b.txt"));
    EXPECT_TRUE(waitForRows(*t, {{0, topBarText(3, 4)},
                                 {2, fileRowText("a.txt", "0")},
                                 {3, fileRowText("c.txt", "0")},
                                 {4, fileRowText("d.txt", "0")},
                                 {5, ""}}));
    EXPECT_TRUE(waitForColours(*t, 3, repeat("E", 80)));
}

TEST_F(Delete, NoKeepsTheFile) {
    auto t = startOnFourFiles();
    t->type("<Down>");   // to a.txt
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    // Taken before F8, so the comparison after "n" covers the full screen, with the selection and
    // the bottom row back as they were.
    const std::vector<std::string> before = t->screenText();
    askToDelete(*t);
    t->type("n");
    ASSERT_TRUE(t->waitUntil([&] { return t->screenText() == before; }, 5000, "the list as before"));
    EXPECT_TRUE(exists("d/a.txt"));
}

TEST_F(Delete, LastEntryLeavesTheNewLastOneSelected) {
    auto t = startOnFourFiles();
    t->type("<C-PgDn>");   // to d.txt, the last entry
    ASSERT_TRUE(waitForStatus(*t, "d.txt"));
    askToDelete(*t);
    // The capital letter is accepted as well. With no entry behind d.txt the selection steps back,
    // from 5 of 5 to 4 of 4.
    t->type("Y");
    ASSERT_TRUE(waitForStatus(*t, "c.txt"));
    EXPECT_FALSE(exists("d/d.txt"));
    EXPECT_TRUE(waitForRows(*t, {{0, topBarText(4, 4)}, {4, fileRowText("c.txt", "0")}, {5, ""}}));
    EXPECT_TRUE(waitForColours(*t, 4, repeat("E", 80)));
}

TEST_F(Delete, VanishedFileShowsFileNotFound) {
    auto t = startOnFourFiles();
    t->type("<Down>");   // to a.txt
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    const std::vector<std::string> before = t->screenText();
    // Removed after the list was read, so the row is still there, the question still comes, and
    // the error appears only once "y" tries the deletion.
    removeFile("d/a.txt");   // gone behind the program's back
    askToDelete(*t);
    t->type("y");
    ASSERT_TRUE(waitForRows(*t, {{24, kNotFound}}));
    EXPECT_TRUE(waitForColours(*t, 24, repeat("W", 80)));
    t->type("<Enter>");   // the key the message asks for
    // A failed deletion keeps the row, even though a.txt no longer exists on disk.
    ASSERT_TRUE(t->waitUntil([&] { return t->screenText() == before; }, 5000, "the list unchanged"));
}

namespace {


const std::string kTwoLines = "a.txt one\r\nb.txt two\r\n";

class DeleteWithDescription : public E2ETest {
protected:
    // b.txt deleted with F8: its line is what the table has to save.
    std::unique_ptr<PtyTerminal> deleteB(const std::vector<std::string>& args = {}) {
        makeDir("d");
        writeFile("d/a.txt");
        writeFile("d/b.txt");
        writeFile("d/DESCRIPT.ION", kTwoLines);
        auto t = start({.directory = "d", .args = args});
        EXPECT_TRUE(waitForList(*t));
        t->type("<Down><Down>");   // .., a.txt, b.txt
        EXPECT_TRUE(waitForStatus(*t, "b.txt"));
        t->type("<F8>");
        EXPECT_TRUE(waitForBottom(*t, kQuestion));
        t->type("y");
        // This waits for the disk, not the screen, so a caller that needs the modified mark has to
        // wait for it separately.
        EXPECT_TRUE(t->waitUntil([&] { return !exists("d/b.txt"); }, 5000, "b.txt deleted"));
        return t;
    }
};

}  // namespace

TEST_F(DeleteWithDescription, TheMarkIsSetAndF2DropsTheLine) {
    auto t = deleteB();
    ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the modified mark"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), kTwoLines) << "nothing saved before F2";
    t->type("<F2>");
    // The mark going out signals that the save is done; reading DESCRIPT.ION earlier would race
    // with it.
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the save"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt one\r\n");
}

TEST_F(DeleteWithDescription, LeavingAsksAndTheAnswerDecides) {
    struct Case {
        const char* answer;
        std::string after;
    };
    // Answering "n" discards only the pending description change: b.txt stays deleted while its
    // line remains in DESCRIPT.ION.
    for (const Case& c : {Case{"n", kTwoLines}, Case{"y", "a.txt one\r\n"}}) {
        SCOPED_TRACE(c.answer);
        // Each round starts from an empty place, since the previous one left d without b.txt.
        std::filesystem::remove_all(at("d"));
        auto t = deleteB();
        t->type("<Esc>");
        ASSERT_TRUE(waitForBottom(*t, kExitQuestion));
        t->type(c.answer);
        ASSERT_TRUE(t->waitForExit());
        EXPECT_EQ(t->exitCode(), 0);
        EXPECT_EQ(readFile("d/DESCRIPT.ION"), c.after);
    }
}

TEST_F(DeleteWithDescription, AutosaveWritesItOnLeaving) {
    auto t = deleteB({"/A"});
    // No answer is typed here, so the exit wait would time out if /A still let the question
    // appear.
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt one\r\n");
}
