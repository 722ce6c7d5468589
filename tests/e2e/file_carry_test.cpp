// F5 and F6: the file copied, renamed or moved with its description, the list read again.
#include <sys/stat.h>
#include <unistd.h>
#include "e2e/e2e_fixture.hpp"

namespace {

const std::string kMovePrompt = "Rename or move to (ESC=Cancel) : ";
const std::string kCopyPrompt = "Copy to (ESC=Cancel) :";
const std::string kTwoLines = "a.txt one\r\nb.txt two\r\n";

class FileCarry : public E2ETest {
protected:
    // d holds a.txt ("A"), b.txt ("B"), sub/ and their DESCRIPT.ION; a.txt is selected.
    std::unique_ptr<PtyTerminal> startOnA(const StartOptions& options = {.directory = "d"}) {
        makeDir("d");
        makeDir("d/sub");
        writeFile("d/a.txt", "A");
        writeFile("d/b.txt", "B");
        writeFile("d/DESCRIPT.ION", kTwoLines);
        return openOnA(options);
    }
    std::unique_ptr<PtyTerminal> openOnA(const StartOptions& options) {
        auto t = start(options);
        EXPECT_TRUE(waitForList(*t));
        t->type("<Down><Down>");   // .., sub, a.txt
        EXPECT_TRUE(waitForStatus(*t, "a.txt"));
        return t;
    }
    // The key, its prompt (opening with the name for F6), then the target typed over it.
    void carryTo(PtyTerminal& t, const std::string& key, const std::string& target) {
        t.type(key);
        const std::string prompt = key == "<F6>" ? kMovePrompt + "a.txt" : kCopyPrompt;
        ASSERT_TRUE(waitForBottom(t, prompt));
        t.type(target + "<Enter>");
    }
};

}  // namespace

TEST_F(FileCarry, F6RenamesWithinTheDirectoryAndTheDescriptionFollows) {
    auto t = startOnA();
    carryTo(*t, "<F6>", "c.txt");
    ASSERT_TRUE(waitForStatus(*t, "c.txt"));   // read again, the cursor on the new name
    EXPECT_FALSE(exists("d/a.txt"));
    EXPECT_EQ(readFile("d/c.txt"), "A");
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "b.txt two\r\nc.txt one\r\n");
    EXPECT_TRUE(waitForRows(*t, {{3, fileRowText("b.txt", "1", "two")}, {4, fileRowText("c.txt", "1", "one")}}));
}

TEST_F(FileCarry, F6MovesIntoASubdirectory) {
    auto t = startOnA();
    carryTo(*t, "<F6>", "sub");
    ASSERT_TRUE(waitForStatus(*t, "b.txt"));   // the entry that took its place
    EXPECT_FALSE(exists("d/a.txt"));
    EXPECT_EQ(readFile("d/sub/a.txt"), "A");
    EXPECT_EQ(readFile("d/sub/DESCRIPT.ION"), "a.txt one\r\n");
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "b.txt two\r\n");
}

TEST_F(FileCarry, F5CopiesWithTheDescription) {
    auto t = startOnA();
    carryTo(*t, "<F5>", "c.txt");
    ASSERT_TRUE(waitForStatus(*t, "c.txt"));
    EXPECT_EQ(readFile("d/a.txt"), "A");
    EXPECT_EQ(readFile("d/c.txt"), "A");
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt one\r\nb.txt two\r\nc.txt one\r\n");
    // Into the subdirectory: the list read again stays on the copied entry.
    t->type("<Up><Up>");
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    carryTo(*t, "<F5>", "sub/");
    ASSERT_TRUE(t->waitUntil([&] { return exists("d/sub/a.txt"); }, 5000, "the copy in sub"));
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    EXPECT_EQ(readFile("d/sub/a.txt"), "A");
    EXPECT_EQ(readFile("d/sub/DESCRIPT.ION"), "a.txt one\r\n");
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt one\r\nb.txt two\r\nc.txt one\r\n");
}

// Into a directory whose DESCRIPT.ION is in another code page: the text is written in that
// page, and its line leaves the UTF-8 file.
TEST_F(FileCarry, F6IntoADirectoryOfAnotherCodePageReencodesTheDescription) {
    makeDir("d");
    makeDir("d/sub");
    writeFile("d/a.txt", "A");
    writeFile("d/b.txt", "B");
    writeFile("d/sub/z.txt", "Z");
    writeFile("d/DESCRIPT.ION", "\xEF\xBB\xBF" "a.txt caf\xC3\xA9\r\nb.txt two\r\n");
    writeFile("d/sub/DESCRIPT.ION", "z.txt na\xEFve\r\n");   // CP1252
    auto t = openOnA({.directory = "d", .args = {"/P1252"}});
    carryTo(*t, "<F6>", "sub");
    ASSERT_TRUE(waitForStatus(*t, "b.txt"));
    EXPECT_EQ(readFile("d/sub/a.txt"), "A");
    EXPECT_EQ(readFile("d/sub/DESCRIPT.ION"), "z.txt na\xEFve\r\na.txt caf\xE9\r\n");
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "\xEF\xBB\xBF" "b.txt two\r\n");
}

// Onto b.txt: the question; No leaves every file, Yes replaces b.txt and its line.
TEST_F(FileCarry, AnExistingTargetAsksFirst) {
    const std::string question = "WARNING: b.txt exists. Replace it ?";
    auto t = startOnA();
    carryTo(*t, "<F6>", "b.txt");
    ASSERT_TRUE(waitForBottom(*t, question));
    EXPECT_TRUE(bottomRow(*t).ends_with("(Yes/No)"));
    EXPECT_TRUE(waitForColours(*t, 24, repeat("W", 80)));
    t->type("n");
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    EXPECT_EQ(readFile("d/a.txt"), "A");
    EXPECT_EQ(readFile("d/b.txt"), "B");
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), kTwoLines);

    carryTo(*t, "<F6>", "b.txt");
    ASSERT_TRUE(waitForBottom(*t, question));
    t->type("y");
    ASSERT_TRUE(waitForStatus(*t, "b.txt"));
    EXPECT_FALSE(exists("d/a.txt"));
    EXPECT_EQ(readFile("d/b.txt"), "A");
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "b.txt one\r\n");
}

// A target directory the user may not write to: the host's reason, nothing changed.
TEST_F(FileCarry, AReadOnlyTargetIsNamedWithTheReason) {
    const std::string setpriv = "/usr/bin/setpriv";
    const bool root = geteuid() == 0;
    if (root && access(setpriv.c_str(), X_OK) != 0) GTEST_SKIP() << "needs setpriv";
    ASSERT_EQ(chmod(base.c_str(), 0755), 0);
    makeDir("d");
    makeDir("d/ro");
    writeFile("d/a.txt", "A");
    writeFile("d/DESCRIPT.ION", "a.txt one\r\n");
    for (const char* p : {"d", "d/ro", "d/a.txt", "d/DESCRIPT.ION"}) ASSERT_EQ(chown(at(p).c_str(), 65534, 65534), 0);
    setMode("d/ro", 0555);
    StartOptions options{.directory = "d"};
    if (root) options.wrapper = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
    auto t = start(options);
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down><Down>");   // .., ro, a.txt
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    carryTo(*t, "<F6>", "ro");
    ASSERT_TRUE(waitForBottom(*t, "ERROR : cannot move to ro: "));
    EXPECT_NE(bottomRow(*t).find("Permission denied"), std::string::npos) << bottomRow(*t);
    EXPECT_TRUE(waitForColours(*t, 24, repeat("W", 80)));
    t->type("x");
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    EXPECT_EQ(readFile("d/a.txt"), "A");
    EXPECT_EQ(namesIn("d/ro"), std::vector<std::string>{});
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt one\r\n");
}

// A directory is renamed with its line and what it holds; a copy into itself is refused.
TEST_F(FileCarry, DirectoriesAreRenamedAndNotCopiedIntoThemselves) {
    makeDir("d");
    makeDir("d/sub");
    writeFile("d/sub/x.txt", "X");
    writeFile("d/sub/DESCRIPT.ION", "x.txt inside\r\n");
    writeFile("d/DESCRIPT.ION", "sub a folder\r\n");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down>");
    ASSERT_TRUE(waitForStatus(*t, "sub"));
    t->type("<F5>");
    ASSERT_TRUE(waitForBottom(*t, kCopyPrompt));
    t->type("sub/deeper<Enter>");
    ASSERT_TRUE(waitForBottom(*t, "ERROR : a directory cannot go into itself"));
    t->type("x");
    ASSERT_TRUE(waitForStatus(*t, "sub"));
    EXPECT_EQ(namesIn("d/sub"), (std::vector<std::string>{"DESCRIPT.ION", "x.txt"}));

    t->type("<F6>");
    ASSERT_TRUE(waitForBottom(*t, kMovePrompt + "sub"));
    t->type("box<Enter>");
    ASSERT_TRUE(waitForStatus(*t, "box"));
    EXPECT_EQ(readFile("d/box/x.txt"), "X");
    EXPECT_EQ(readFile("d/box/DESCRIPT.ION"), "x.txt inside\r\n");
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "box a folder\r\n");
}

// An unsaved edit is saved after the question, so the moved line carries it.
TEST_F(FileCarry, UnsavedEditsPassTheQuestionFirst) {
    auto t = startOnA();
    t->type("<End> more");
    ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the modified mark"));
    t->type("<F6>");
    ASSERT_TRUE(waitForBottom(*t, "WARNING: Descriptionfile not saved. Save before copying/moving? (Yes/No/Cancel)"));
    t->type("y");
    ASSERT_TRUE(waitForBottom(*t, kMovePrompt + "a.txt"));
    t->type("c.txt<Enter>");
    ASSERT_TRUE(waitForStatus(*t, "c.txt"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "b.txt two\r\nc.txt one more\r\n");
    EXPECT_FALSE(modifiedMark(*t));
}
