// Every operation on a row acts on that entry's own bytes in the directory the program is
// in: a backslash in a name is a character, a removed directory is not silently left for
// its parent, and a directory that cannot be listed is not entered.
#include <sys/stat.h>
#include <unistd.h>
#include "e2e/fault_fixture.hpp"

namespace {

const std::string kDeleteQuestion =
    "WARNING: Do you really want to delete the current file ?               (Yes/No)";
const std::string kNotFound = "DosDelete ERROR 2  : 'File not found'                             (Hit any key)";
const std::string kEnterQuestion =
    "WARNING: Descriptionfile not saved. Save before changing dir.?  (Yes/No/Cancel)";
const std::string kSetpriv = "/usr/bin/setpriv";

std::string searchFailed(int code) { return "No Files found. (Errorcode:" + std::to_string(code) + ")"; }

class EntryPaths : public FaultTest {
protected:
    std::string viewer, editor;

    void SetUp() override {
        FaultTest::SetUp();
        viewer = makeRecorder("viewer");
        editor = makeRecorder("editor");
    }

    std::unique_ptr<PtyTerminal> startWithRecorders(const std::string& dir, std::vector<std::string> args = {}) {
        args.insert(args.begin(), {"/F3" + viewer, "/F4" + editor});
        return start({.directory = dir, .args = args});
    }

    // F3 or F4: the recorder got exactly this host path as its only argument.
    void expectOutsideProgramGets(PtyTerminal& t, const std::string& key, const std::string& recorder,
                                  const std::string& hostPath) {
        clearRecording(recorder);
        t.type(key);
        ASSERT_TRUE(t.waitUntil([&] { return recording(recorder).present; }, 5000, recorder + "'s recording"));
        EXPECT_EQ(recording(recorder).args, "1\n" + hostPath + "\n") << key;
        t.type("<Enter>");   // the recorder waits for a line
        ASSERT_TRUE(waitForList(t));
    }

    // The error on the bottom row in the warning colour; the key it waits for brings the
    // status line of this entry back.
    void expectBottomError(PtyTerminal& t, const std::string& message, const std::string& entry) {
        ASSERT_TRUE(waitForBottom(t, message));
        EXPECT_TRUE(waitForColours(t, 24, repeat("W", 80)));
        t.type("x");
        ASSERT_TRUE(waitForStatus(t, entry));
    }

    // The unprivileged user's run; skips where root or setpriv is missing.
    bool canDropPrivileges() const { return geteuid() == 0 && access(kSetpriv.c_str(), X_OK) == 0; }
    StartOptions asNobody(const std::string& dir) const {
        return {.directory = dir, .wrapper = {kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups"}};
    }
};

}  // namespace

// A name that would spell a path elsewhere (one and two levels up, or into a real
// subdirectory): F3 and F4 get the entry's own path, F8 removes it and nothing else.
TEST_F(EntryPaths, BackslashNamesAreViewedEditedAndDeletedAsThemselves) {
    struct Case {
        const char* what;
        std::string dir;                  // started here
        std::vector<std::string> dirs;    // made first
        std::string name;                 // the last row of the list
        std::string decoy;                // what the name spells as a path, relative to root
        int row;                          // the name's screen row
    };
    const std::vector<Case> cases = {
        {"one level up", "one", {"one"}, "..\\victim.txt", "victim.txt", 2},
        {"two levels up", "two/deep", {"two", "two/deep", "two/deep/a"}, "a\\..\\..\\x", "two/x", 3},
        {"beside a real subdirectory", "sub", {"sub", "sub/sub"}, "sub\\x", "sub/sub/x", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& dir : c.dirs) makeDir(dir);
        writeFile(c.decoy, "decoy\n");
        writeFile(c.dir + "/" + c.name, "chosen\n");

        auto t = startWithRecorders(c.dir);
        ASSERT_TRUE(waitForList(*t));
        t->type("<C-PgDn>");   // the last row: the file
        ASSERT_TRUE(waitForStatus(*t, c.name));
        const std::string own = at(c.dir) + "/" + c.name;
        expectOutsideProgramGets(*t, "<F3>", "viewer", own);
        expectOutsideProgramGets(*t, "<F4>", "editor", own);

        t->type("<F8>");
        ASSERT_TRUE(waitForBottom(*t, kDeleteQuestion));
        t->type("y");
        ASSERT_TRUE(t->waitUntil([&] { return !exists(c.dir + "/" + c.name); }, 5000, "the chosen file gone"));
        EXPECT_TRUE(t->waitUntil([&] { return t->rowText(c.row).empty(); }, 5000, "its row gone from the list"));
        ASSERT_TRUE(waitForList(*t));
        EXPECT_EQ(readFile(c.decoy), "decoy\n");
        t->type("<Esc>");
        expectCleanEnd(*t, 0);
    }
}

// "a\b" beside a real a/b: Enter is refused before the unsaved-changes question, the list
// and its edits stay, and the next keys work on them.
TEST_F(EntryPaths, DirectoryWithABackslashIsNotEntered) {
    makeDir("d");
    makeDir("d/a");
    makeDir("d/a/b");
    makeDir("d/a\\b");
    writeFile("d/a/b/real.txt");
    writeFile("d/a\\b/literal.txt");
    writeFile("d/f.txt");

    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));   // .., a, a\b, f.txt
    t->type("<C-PgDn>kept");        // describe f.txt
    ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the modified mark"));
    t->type("<Up>");
    ASSERT_TRUE(waitForStatus(*t, "a\\b"));
    t->type("<Enter>");
    expectBottomError(*t, searchFailed(3), "a\\b");
    EXPECT_EQ(t->rowText(4), fileRowText("f.txt", "0", "kept"));
    EXPECT_TRUE(modifiedMark(*t));
    for (const std::string& row : t->screenText()) EXPECT_EQ(row.find("real.txt"), std::string::npos) << row;

    t->type("<Down><F2>");   // the next keys act on the same list: f.txt saved
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the save"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "f.txt kept\r\n");
    t->type("<Esc>");
    expectCleanEnd(*t, 0);
}

// A start directory whose name holds a backslash keeps its bytes: outside programs get paths
// in it, and ".." with keep-last-directory comes back onto it.
TEST_F(EntryPaths, StartDirectoryWithABackslashKeepsItsBytes) {
    makeDir("a");
    makeDir("a/b");
    makeDir("a\\b");
    writeFile("a/b/f.txt", "wrong\n");
    writeFile("a\\b/f.txt", "right\n");
    struct Case { const char* what; std::string dir; std::vector<std::string> args; };
    const std::vector<Case> cases = {
        {"working directory", "a\\b", {"/K"}},
        {"argument", "", {"/K", at("a\\b")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = startWithRecorders(c.dir, c.args);
        ASSERT_TRUE(waitForList(*t));
        t->type("<Down>");
        ASSERT_TRUE(waitForStatus(*t, "f.txt"));
        expectOutsideProgramGets(*t, "<F3>", "viewer", at("a\\b") + "/f.txt");
        expectOutsideProgramGets(*t, "<F4>", "editor", at("a\\b") + "/f.txt");
        t->type("<Up><Enter>");   // "..": the parent, on the directory left
        ASSERT_TRUE(waitForStatus(*t, "a\\b"));
        t->type("<Esc>");
        expectCleanEnd(*t, 0);
    }
}

// The directory removed from outside: a command that refreshes the path must not move the
// program to the parent, so F2 fails here and the parent's file stays as it was.
TEST_F(EntryPaths, RemovedDirectoryNeverSavesIntoTheParent) {
    struct Case { const char* what; std::string keys; std::string bottom; };
    const std::vector<Case> cases = {
        {"F3", "<F3>", "viewer ran"},
        {"F4", "<F4>", "editor ran"},
        {"F8", "<F8>", kDeleteQuestion},
    };
    const std::string parentFile = "p.txt parent's own\r\nchild <DIR>\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string parent = std::string("parent") + std::to_string(&c - cases.data());
        makeDir(parent);
        makeDir(parent + "/child");
        writeFile(parent + "/p.txt");
        writeFile(parent + "/DESCRIPT.ION", parentFile);
        writeFile(parent + "/child/c.txt");

        auto t = startWithRecorders(parent + "/child");
        ASSERT_TRUE(waitForList(*t));
        t->type("<Down>child's");
        ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the modified mark"));
        removeFile(parent + "/child/c.txt");   // another process's doing
        ASSERT_EQ(rmdir(at(parent + "/child").c_str()), 0) << strerror(errno);

        t->type(c.keys);
        if (c.bottom == kDeleteQuestion) {
            ASSERT_TRUE(waitForBottom(*t, kDeleteQuestion));
            t->type("y");
            expectBottomError(*t, kNotFound, "c.txt");
        } else {
            ASSERT_TRUE(t->waitForText(c.bottom));
            t->type("<Enter>");
            ASSERT_TRUE(waitForList(*t));
        }
        t->type("<F2>");
        expectBottomError(*t, kOpenError, "c.txt");
        EXPECT_TRUE(modifiedMark(*t));
        EXPECT_EQ(readFile(parent + "/DESCRIPT.ION"), parentFile);
        EXPECT_EQ(namesIn(parent), (std::vector<std::string>{"DESCRIPT.ION", "p.txt"}));
        quitWithoutSaving(*t);
        expectCleanEnd(*t, 0);
        EXPECT_EQ(readFile(parent + "/DESCRIPT.ION"), parentFile);
    }
}

// As a user who may pass through a directory of mode 0111 but not list it: Enter on it, or
// Alt-R once the current directory became so, says why on the bottom row and stays, before
// any question, with the edits in the table.
TEST_F(EntryPaths, DirectoryThatCannotBeListedIsNotEntered) {
    if (!canDropPrivileges()) GTEST_SKIP() << "needs root and setpriv";
    struct Case { const char* what; std::string keys; std::string lock; std::string entry; };
    const std::vector<Case> cases = {
        {"Enter on it", "<Up><Enter>", "locked", "locked"},
        {"Alt-R in it", "<A-r>", "", "f.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string d = std::string("d") + std::to_string(&c - cases.data());
        makeDir(d);
        makeDir(d + "/locked");
        writeFile(d + "/f.txt");
        setMode(d + "/locked", 0111);

        auto t = start(asNobody(d));
        ASSERT_TRUE(waitForList(*t)) << t->rawOutput();   // .., locked, f.txt
        t->type("<C-PgDn>kept");
        ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the modified mark"));
        setMode(c.lock.empty() ? d : d + "/" + c.lock, 0111);

        t->type(c.keys);
        expectBottomError(*t, searchFailed(5), c.entry);
        EXPECT_TRUE(modifiedMark(*t));
        EXPECT_EQ(t->rowText(3), fileRowText("f.txt", "0", "kept"));
        EXPECT_EQ(t->rowText(2), dirRowText("locked"));

        t->type("<C-PgDn><End> too");   // the next keys edit the same table
        ASSERT_TRUE(t->waitForRowText(3, fileRowText("f.txt", "0", "kept too")));
        quitWithoutSaving(*t);
        expectCleanEnd(*t, 0);
        setMode(d, 0755);
        setMode(d + "/locked", 0755);
    }
}

// Listable when Enter was pressed, unlistable by the time the question was answered: the
// pass goes back to the directory it came from and says why there.
TEST_F(EntryPaths, ScanThatFailsAfterTheQuestionGoesBack) {
    if (!canDropPrivileges()) GTEST_SKIP() << "needs root and setpriv";
    makeDir("d");
    makeDir("d/sub");
    writeFile("d/f.txt");
    auto t = start(asNobody("d"));
    ASSERT_TRUE(waitForList(*t)) << t->rawOutput();   // .., sub, f.txt
    t->type("<C-PgDn>new<Up>");
    ASSERT_TRUE(waitForStatus(*t, "sub"));
    t->type("<Enter>");
    ASSERT_TRUE(waitForBottom(*t, kEnterQuestion));
    setMode("d/sub", 0111);
    t->type("n");
    expectBottomError(*t, searchFailed(5), "..");
    EXPECT_EQ(t->rowText(2), dirRowText("sub"));
    EXPECT_EQ(t->rowText(3), fileRowText("f.txt", "0"));
    t->type("<Esc>");
    expectCleanEnd(*t, 0);
    setMode("d/sub", 0755);
}
