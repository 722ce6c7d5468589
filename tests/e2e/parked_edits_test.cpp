// Descriptions parked at a termination always find a place the user owns: DESCRIPT.ION.unsaved
// when that name is the user's to write, else the state directory
// ($XDG_STATE_HOME/talvo2/unsaved, ~/.local/state by default). A name planted by another user
// is never written through or over, and the next start offers to take the edits back.
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include "e2e/fault_fixture.hpp"
#include "support/parked_rows.hpp"
#include "host/host_state_files.hpp"

namespace {

const std::string kBesideQuestion =
    "WARNING: Unsaved descriptions in DESCRIPT.ION.unsaved. Take them in?   (Yes/No)";
const std::string kStateQuestion =
    "WARNING: Unsaved descriptions of this dir. were parked. Take them in?  (Yes/No)";
const std::string kOld = "a.txt old\r\n";
const std::string kEdited = "a.txt new old\r\n";
const std::string kParkedRow = "= a.txt\told\tnew old\n";
const std::string kParked = "DESCRIPT.ION.unsaved";
const std::string kBashrc = "echo the victim's own shell start\n";
constexpr uid_t kAttacker = 1201;
constexpr uid_t kVictim = 1202;

// Command prefix for StartOptions.wrapper. The tests need root for their setup, but root passes
// most permission checks, so the program itself has to run under an ordinary uid for ownership and
// modes to count.
std::vector<std::string> asUser(uid_t uid) {
    const std::string id = std::to_string(uid);
    return {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
}

// Uses lstat, so a symbolic link is described itself and not its target. If the call fails the
// zeroed struct comes back, with inode, owner and mode all 0.
struct stat statusOf(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st;
}

class ParkedEdits : public FaultTest {
protected:
    // The program's state directory under a home.
    static std::string stateDirectory(const std::string& homePath) {
        return homePath + "/.local/state/talvo2/unsaved";
    }
    // Its own home and no XDG_STATE_HOME, so the default under that home is used.
    static std::vector<std::string> homeEnv(const std::string& homePath) {
        return {"HOME=" + homePath, "XDG_CONFIG_HOME=" + homePath + "/.config", "XDG_STATE_HOME"};
    }
    // In the row editor on a.txt (row 2), "new " typed before the old description.
    static void typeIntoFirstFile(PtyTerminal& t, const std::string& description) {
        // A failed ASSERT here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(waitForList(t));
        t.type("<Down>");
        ASSERT_TRUE(waitForStatus(t, "a.txt"));
        t.type("new ");   // no Enter, no other row: only the row editor holds it
        // Seeing the text on the screen proves that the keys were handled, so a signal sent after
        // this call cannot overtake them. A file without a description shows "new", as the typed
        // trailing blank is not visible.
        ASSERT_TRUE(waitForRows(t, {{2, fileRowText("a.txt", "0", description)}}));
    }
};

}  // namespace

TEST_F(ParkedEdits, NamesPlantedInAStickyDirectoryAreNeverWrittenThrough) {
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
    ASSERT_EQ(chmod(base.c_str(), 0755), 0);   // the victim reaches the tree
    struct Case {
        const char* name;
        std::function<void(const std::string& planted, const std::string& bashrc)> plant;
        std::string refusal;   // "" when the name is the victim's own and is used
    };
    const std::vector<Case> cases = {
        {"another user's link to the victim's ~/.bashrc",
         [](const std::string& planted, const std::string& bashrc) {
             ASSERT_EQ(symlink(bashrc.c_str(), planted.c_str()), 0);
             ASSERT_EQ(lchown(planted.c_str(), kAttacker, kAttacker), 0);
         },
         ": it is a symbolic link"},
        {"another user's regular file",
         [](const std::string& planted, const std::string&) {
             ASSERT_EQ(chown(planted.c_str(), kAttacker, kAttacker), 0);
         },
         ": it belongs to another user"},
        {"the victim's own old file", [](const std::string& planted, const std::string&) {
             ASSERT_EQ(chown(planted.c_str(), kVictim, kVictim), 0);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string n = std::to_string(&c - cases.data());
        const std::string shared = "sticky" + n, victimHome = at("victim" + n);
        makeDir(shared);
        setMode(shared, 01777);
        writeFile(shared + "/a.txt");
        writeFile(shared + "/DESCRIPT.ION", kOld);
        ASSERT_EQ(chown(at(shared + "/DESCRIPT.ION").c_str(), kVictim, kVictim), 0);
        makeDir("victim" + n);
        writeFile("victim" + n + "/.bashrc", kBashrc);
        for (const std::string& mine : {victimHome, victimHome + "/.bashrc"})
            ASSERT_EQ(chown(mine.c_str(), kVictim, kVictim), 0);
        setMode("victim" + n, 0700);
        const std::string planted = at(shared + "/" + kParked);
        if (c.refusal != ": it is a symbolic link") writeFile(shared + "/" + kParked, "a.txt planted\r\n");
        c.plant(planted, victimHome + "/.bashrc");
        const struct stat before = statusOf(planted);
        const int oldFile = open(planted.c_str(), O_RDONLY | O_NOFOLLOW);   // -1 for the link

        auto t = start({.directory = shared, .env = homeEnv(victimHome), .wrapper = asUser(kVictim)});
        if (c.refusal.empty()) {   // the victim's own file is offered first; N keeps it as it is
            ASSERT_TRUE(waitForBottom(*t, kBesideQuestion));
            t->type("n");
        }
        typeIntoFirstFile(*t, "new old");
        ASSERT_TRUE(t->sendSignal(SIGHUP));
        expectCleanEnd(*t, 128 + SIGHUP);

        const std::string stateFile = stateDirectory(victimHome) + "/" + parkedFileName(at(shared));
        EXPECT_EQ(readHostFile(victimHome + "/.bashrc"), kBashrc);
        EXPECT_EQ(readFile(shared + "/DESCRIPT.ION"), kOld);
        EXPECT_EQ(namesIn(shared), (std::vector<std::string>{"DESCRIPT.ION", kParked, "a.txt"})) << "no temporary left";
        const std::string parkedAt = c.refusal.empty() ? planted : stateFile;
        EXPECT_EQ(parkedRows(readHostFile(parkedAt)), kParkedRow);
        EXPECT_EQ(statusOf(parkedAt).st_uid, kVictim);
        EXPECT_EQ(statusOf(parkedAt).st_mode & 07777, 0600u);
        const std::string told = "unsaved descriptions were written to " + parkedAt;
        const std::string reason = c.refusal.empty() ? "" : "refused " + planted + c.refusal + "; ";
        EXPECT_NE(t->rawOutput().find("talvo2: " + reason + told), std::string::npos) << "the notice names both";
        if (c.refusal.empty()) {
            EXPECT_NE(statusOf(planted).st_ino, before.st_ino) << "a new file renamed over the old one";
            char seen[32] = {};
            EXPECT_EQ(pread(oldFile, seen, sizeof seen, 0), 15) << "the old file was never cut or rewritten";
            EXPECT_EQ(std::string(seen), "a.txt planted\r\n");
            EXPECT_FALSE(exists("victim" + n + "/.local"));
        } else {
            const struct stat after = statusOf(planted);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_uid, kAttacker);
            EXPECT_EQ(after.st_mtime, before.st_mtime);
            for (const std::string& dir : {victimHome + "/.local/state/talvo2", stateDirectory(victimHome)})
                EXPECT_EQ(statusOf(dir).st_mode & 07777, 0700u) << dir;
        }
        if (oldFile >= 0) close(oldFile);

        // The next start asks only about the victim's own parked file; Y and F2 put it on disk.
        auto next = start({.directory = shared, .env = homeEnv(victimHome), .wrapper = asUser(kVictim)});
        ASSERT_TRUE(waitForBottom(*next, c.refusal.empty() ? kBesideQuestion : kStateQuestion));
        next->type("y");
        ASSERT_TRUE(waitForRows(*next, {{2, fileRowText("a.txt", "0", "new old")}}));
        EXPECT_TRUE(modifiedMark(*next));
        next->type("<F2>");
        ASSERT_TRUE(next->waitUntil([&] { return !modifiedMark(*next); }, 5000, "the save"));
        EXPECT_EQ(readFile(shared + "/DESCRIPT.ION"), kEdited);
        EXPECT_EQ(readHostFile(parkedAt), "<missing>") << "taken and saved: gone";
        next->type("<Esc>");
        expectCleanEnd(*next, 0);
        EXPECT_EQ(readHostFile(victimHome + "/.bashrc"), kBashrc);
        if (!c.refusal.empty()) {
            EXPECT_EQ(statusOf(planted).st_ino, before.st_ino) << "still not touched";
        }
    }
}

// The edits of a removed directory are kept in the state directory, but a new directory made
// at the same path is another one and is not offered them.
TEST_F(ParkedEdits, EditsOfARemovedDirectoryGoToTheStateDirectoryAndStayThere) {
    makeDir("parent");
    makeDir("parent/child");
    const auto fillChild = [&] {
        writeFile("parent/child/a.txt");
        writeFile("parent/child/DESCRIPT.ION", kOld);
    };
    fillChild();
    const StartOptions inChild{.directory = "parent/child", .env = homeEnv(home)};

    auto t = start(inChild);
    typeIntoFirstFile(*t, "new old");
    for (const char* name : {"parent/child/a.txt", "parent/child/DESCRIPT.ION"}) removeFile(name);
    ASSERT_EQ(rmdir(at("parent/child").c_str()), 0);   // removed from outside
    ASSERT_TRUE(t->sendSignal(SIGHUP));
    expectCleanEnd(*t, 128 + SIGHUP);

    const std::string stateFile = stateDirectory(home) + "/" + parkedFileName(at("parent/child"));
    EXPECT_EQ(parkedRows(readHostFile(stateFile)), kParkedRow);
    EXPECT_EQ(namesIn("parent"), std::vector<std::string>{}) << "nothing written into the parent";
    EXPECT_NE(t->rawOutput().find("talvo2: " + at("parent/child") + "/" + kParked +
                                  " could not be written; unsaved descriptions were written to " + stateFile),
              std::string::npos);

    makeDir("parent/child");   // the same path again, as a new directory
    fillChild();
    auto next = start(inChild);
    ASSERT_TRUE(waitForStatus(*next, ".."));
    ASSERT_TRUE(next->waitForQuiet());
    EXPECT_EQ(bottomRow(*next).find("WARNING"), std::string::npos) << bottomRow(*next);
    quitWithoutSaving(*next);
    expectCleanEnd(*next, 0);
    EXPECT_EQ(parkedRows(readHostFile(stateFile)), kParkedRow);
}

// Parked in the state directory (DESCRIPT.ION.unsaved is a directory here): N keeps the file,
// Y and leaving without a save keep it, Y and F2 write the edits and remove it.
TEST_F(ParkedEdits, EditsInTheStateDirectoryComeBackToTheirDirectory) {
    makeDir("child");
    writeFile("child/a.txt");
    writeFile("child/DESCRIPT.ION", kOld);
    makeDir("child/" + kParked);
    const StartOptions inChild{.directory = "child", .env = homeEnv(home)};
    auto t = start(inChild);
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down><Down>new ");
    ASSERT_TRUE(waitForRows(*t, {{3, fileRowText("a.txt", "0", "new old")}}));
    ASSERT_TRUE(t->sendSignal(SIGHUP));
    expectCleanEnd(*t, 128 + SIGHUP);
    const std::string stateFile = stateDirectory(home) + "/" + parkedFileName(at("child"));
    ASSERT_EQ(parkedRows(readHostFile(stateFile)), kParkedRow);
    struct Step {
        const char* name;
        std::string keys;      // after the question
        bool taken;
        bool saved;
    };
    const std::vector<Step> steps = {
        {"N keeps it", "n", false, false},
        {"Y, then leaving without saving keeps it", "y", true, false},
        {"Y, then F2 writes it and removes it", "y", true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        auto next = start(inChild);
        ASSERT_TRUE(waitForBottom(*next, kStateQuestion));
        EXPECT_TRUE(waitForColours(*next, 24, repeat("W", 80)));
        next->type(s.keys);
        ASSERT_TRUE(waitForStatus(*next, ".."));
        EXPECT_TRUE(waitForRows(*next, {{3, fileRowText("a.txt", "0", s.taken ? "new old" : "old")}}));
        EXPECT_EQ(modifiedMark(*next), s.taken);
        if (s.saved) {
            next->type("<F2>");
            ASSERT_TRUE(next->waitUntil([&] { return !modifiedMark(*next); }, 5000, "the save"));
            next->type("<Esc>");
        } else {
            quitWithoutSaving(*next);
        }
        expectCleanEnd(*next, 0);
        EXPECT_EQ(readFile("child/DESCRIPT.ION"), s.saved ? kEdited : kOld);
        EXPECT_EQ(parkedRows(readHostFile(stateFile)), s.saved ? "<missing>" : kParkedRow);
    }
}

TEST_F(ParkedEdits, AutosaveAtATerminationNeverReplacesADescriptIonThatCouldNotBeRead) {
    // Root reads every file: the program runs as a user whose own DESCRIPT.ION has mode 000.
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
    ASSERT_EQ(chmod(base.c_str(), 0755), 0);
    const std::string unseen = "a.txt never shown\r\nb.txt nor this\r\n";
    makeDir("own");
    writeFile("own/a.txt");
    writeFile("own/DESCRIPT.ION", unseen);
    makeDir("ownhome");
    for (const char* mine : {"own", "own/DESCRIPT.ION", "ownhome"})
        ASSERT_EQ(chown(at(mine).c_str(), kVictim, kVictim), 0);
    setMode("own/DESCRIPT.ION", 0000);

    auto t = start({.directory = "own", .args = {"/A"}, .env = homeEnv(at("ownhome")), .wrapper = asUser(kVictim)});
    ASSERT_TRUE(waitForBottom(*t, "ERROR : Could not read file DESCRIPT.ION"));
    t->type("x");   // the key the message asks for
    typeIntoFirstFile(*t, "new");
    ASSERT_TRUE(t->sendSignal(SIGHUP));
    expectCleanEnd(*t, 128 + SIGHUP);
    EXPECT_EQ(readFile("own/DESCRIPT.ION"), unseen);
    EXPECT_EQ(statusOf(at("own/DESCRIPT.ION")).st_mode & 07777, 0000u);
    EXPECT_EQ(parkedRows(readFile("own/" + kParked)), "= a.txt\t\tnew\n") << "made against the empty row shown";
    EXPECT_NE(t->rawOutput().find("talvo2: unsaved descriptions were written to " + at("own/" + kParked)),
              std::string::npos);
}

// A deleted file's line is parked as it stood in the file, and taken back its line goes.
TEST_F(ParkedEdits, ADeletedFilesLineIsParkedAndTakenBack) {
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    writeFile("d/DESCRIPT.ION", kOld + "b.txt kept\r\n");
    const StartOptions inD{.directory = "d", .env = homeEnv(home)};
    auto t = start(inD);
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down>");
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    t->type("<F8>");
    ASSERT_TRUE(t->waitForText("Do you really want to delete"));
    t->type("y");
    ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t) && !exists("d/a.txt"); }, 5000, "a.txt deleted"));
    ASSERT_TRUE(t->sendSignal(SIGHUP));
    expectCleanEnd(*t, 128 + SIGHUP);
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), kOld + "b.txt kept\r\n");
    ASSERT_EQ(parkedRows(readFile("d/" + kParked)), "- a.txt old\n");

    auto next = start(inD);
    ASSERT_TRUE(waitForBottom(*next, kBesideQuestion));
    next->type("y");
    ASSERT_TRUE(next->waitUntil([&] { return modifiedMark(*next); }, 5000, "the deletion taken back"));
    next->type("<F2>");
    ASSERT_TRUE(next->waitUntil([&] { return !modifiedMark(*next); }, 5000, "the save"));
    next->type("<Esc>");
    expectCleanEnd(*next, 0);
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "b.txt kept\r\n");
    EXPECT_EQ(readFile("d/" + kParked), "<missing>");
}
