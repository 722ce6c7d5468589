// Parking always parks: whatever lies at the parked name in the state directory is moved
// aside and never written through, a state directory that is not private is refused and a
// new private folder takes the edits, a long path is parked in folders and comes back, and a
// relative HOME still finds a place.
#include <climits>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include "e2e/fault_fixture.hpp"
#include "host/host_state_files.hpp"
#include "support/parked_rows.hpp"

namespace {

// The three constants belong together: the file starts as "old", editAndHangUp types "new " in
// front of it, and the parked row then holds the name, the old text and the new text "new old",
// split by tabs. Change one and the others must follow.
const std::string kOld = "a.txt old\r\n";
const std::string kParkedRow = "= a.txt\told\tnew old\n";
const std::string kStateQuestion =
    "WARNING: Unsaved descriptions of this dir. were parked. Take them in?  (Yes/No)";
// Plain numbers are enough, since chown and setpriv take ids that have no account. kOther owns
// what is planted; kUser runs the program.
constexpr uid_t kOther = 1201;
constexpr uid_t kUser = 1202;

// Uses lstat, so a symbolic link is reported as itself and not as its target. A missing path
// leaves the struct zeroed: its mode then matches no file type, but its st_uid of 0 equals root's,
// so an owner check needs a mode check beside it.
struct stat statusOf(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st;
}

class ParkingPlaces : public FaultTest {
protected:
    std::string stateDirectory() const { return home + "/.local/state/talvo2/unsaved"; }
    // a.txt described "old", and a directory at DESCRIPT.ION.unsaved: edits go to the state
    // directory.
    void fill(const std::string& d) {
        makeDir(d);
        writeFile(d + "/a.txt");
        writeFile(d + "/DESCRIPT.ION", kOld);
        makeDir(d + "/DESCRIPT.ION.unsaved");
    }
    // "new " typed on a.txt (below the directory), then SIGHUP.
    void editAndHangUp(PtyTerminal& t) {
        // A failed ASSERT returns from this helper only; the calling test runs on to its own
        // checks.
        ASSERT_TRUE(waitForList(t));
        t.type("<Down><Down>new ");
        // The edit must be on screen before the signal goes out, or SIGHUP could overtake the keys
        // and leave nothing to park.
        ASSERT_TRUE(waitForRows(t, {{3, fileRowText("a.txt", "0", "new old")}}));
        ASSERT_TRUE(t.sendSignal(SIGHUP));
        expectCleanEnd(t, 128 + SIGHUP);
    }
    // The parked file a notice names ("" when it names none).
    static std::string parkedFileNamed(const PtyTerminal& t) {
        const std::string told = "unsaved descriptions were written to ";
        const std::string out = t.rawOutput();
        const size_t at = out.find(told);
        if (at == std::string::npos) return "";
        const size_t start = at + told.size();
        // The path ends at the first CR or LF. With no line end after it, find_first_of gives
        // npos, the count becomes huge and substr stops at the end of the output.
        return out.substr(start, out.find_first_of("\r\n", start) - start);
    }
};

}  // namespace

TEST_F(ParkingPlaces, WhateverLiesAtTheParkedNameIsMovedAsideNeverWrittenThrough) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for another user's file";
    writeFile("victim", "the victim's own\n");
    struct Case {
        const char* name;
        // plant gets the exact path the program will want to park at; check gets the path the
        // planted thing was moved to.
        std::function<void(const std::string& planted)> plant;
        std::function<void(const std::string& aside)> check;
    };
    const std::vector<Case> cases = {
        {"a link to another file",
         [&](const std::string& p) { ASSERT_EQ(symlink(at("victim").c_str(), p.c_str()), 0); },
         [&](const std::string& aside) {
             // The link itself must have moved, and the file it points to must keep its text.
             EXPECT_TRUE(S_ISLNK(statusOf(aside).st_mode));
             EXPECT_EQ(readFile("victim"), "the victim's own\n");
         }},
        {"a directory", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); },
         [](const std::string& aside) { EXPECT_TRUE(S_ISDIR(statusOf(aside).st_mode)); }},
        {"another user's file",
         [](const std::string& p) {
             ASSERT_EQ(std::system(("printf theirs > '" + p + "'").c_str()), 0);
             ASSERT_EQ(chown(p.c_str(), kOther, kOther), 0);
         },
         [](const std::string& aside) {
             EXPECT_EQ(statusOf(aside).st_uid, kOther);
             EXPECT_EQ(readHostFile(aside), "theirs");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index comes from the element's address, so c has to stay a reference. Each case gets
        // its own directory ("case0", "case1") and so its own parked name, which keeps an earlier
        // case's aside file out of the later count.
        const std::string d = "case" + std::to_string(&c - cases.data());
        fill(d);
        ASSERT_EQ(std::system(("mkdir -p -m 700 '" + stateDirectory() + "'").c_str()), 0);
        const std::string name = parkedFileName(at(d));
        const std::string planted = stateDirectory() + "/" + name;
        c.plant(planted);
        auto t = start({.directory = d});
        editAndHangUp(*t);
        EXPECT_EQ(parkedFileNamed(*t), planted);
        EXPECT_EQ(parkedRows(readHostFile(planted)), kParkedRow);
        EXPECT_TRUE(S_ISREG(statusOf(planted).st_mode));
        EXPECT_EQ(statusOf(planted).st_uid, geteuid());
        // The mask 07777 drops the file type but keeps the setuid, setgid and sticky bits, so a
        // stray one of those fails too.
        EXPECT_EQ(statusOf(planted).st_mode & 07777, 0600u);
        std::vector<std::string> aside;
        for (const std::string& n : namesIn("../home/.local/state/talvo2/unsaved"))
            if (n.starts_with(name + ".aside-")) aside.push_back(n);
        ASSERT_EQ(aside.size(), 1u) << "moved aside under a new name";
        c.check(stateDirectory() + "/" + aside[0]);
    }
}

TEST_F(ParkingPlaces, AStateDirectoryThatIsNotPrivateIsRefusedAndANewPrivateFolderTakesTheEdits) {
    struct Case {
        const char* name;
        std::function<void(const std::string& unsaved)> plant;
        std::string refusal;   // "" when it is made private and used
    };
    const std::vector<Case> cases = {
        {"a link to a shared directory",
         [&](const std::string& u) {
             makeDir("shared");
             setMode("shared", 01777);
             ASSERT_EQ(symlink(at("shared").c_str(), u.c_str()), 0);
         },
         ": it is a symbolic link"},
        {"another user's directory",
         [&](const std::string& u) {
             // The umask trims this mode: 022 leaves 0755, which is still not private.
             ASSERT_EQ(mkdir(u.c_str(), 0777), 0);
             ASSERT_EQ(chown(u.c_str(), kOther, kOther), 0);
         },
         ": it belongs to another user"},
        {"the user's own, open to all", [&](const std::string& u) { ASSERT_EQ(mkdir(u.c_str(), 0777), 0); }, ""},
    };
    makeDir("tmp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without root only this case is skipped; the other two still run.
        if (geteuid() != 0 && c.refusal == ": it belongs to another user") continue;   // needs chown
        const std::string d = "case" + std::to_string(&c - cases.data());
        fill(d);
        // All cases share one HOME, so the previous plant is cleared first. rm removes a planted
        // link without touching its target, and "unsaved" itself is left for plant to create.
        ASSERT_EQ(std::system(("rm -rf '" + home + "/.local' && mkdir -p '" + home + "/.local/state/talvo2'").c_str()), 0);
        ASSERT_EQ(chmod((home + "/.local/state/talvo2").c_str(), 0700), 0);
        c.plant(stateDirectory());
        auto t = start({.directory = d, .env = {"TMPDIR=" + at("tmp")}});
        editAndHangUp(*t);
        const std::string parked = parkedFileNamed(*t);
        EXPECT_EQ(parkedRows(readHostFile(parked)), kParkedRow);
        if (c.refusal.empty()) {
            EXPECT_EQ(parked, stateDirectory() + "/" + parkedFileName(at(d)));
            EXPECT_EQ(statusOf(stateDirectory()).st_mode & 07777, 0700u) << "made private";
            continue;
        }
        EXPECT_NE(t->rawOutput().find("refused " + stateDirectory() + c.refusal + "; "), std::string::npos)
            << t->rawOutput();
        // rfind with position 0 can match only at the start, so this is a prefix test.
        ASSERT_EQ(parked.rfind(at("tmp") + "/talvo2-unsaved-", 0), 0u) << parked;
        EXPECT_EQ(statusOf(parked.substr(0, parked.rfind('/'))).st_mode & 07777, 0700u);
        // "shared" outlives the first case, so the next refused case checks it again.
        if (exists("shared")) {
            EXPECT_EQ(namesIn("shared"), std::vector<std::string>{}) << "nothing written through the link";
        }
    }
}

TEST_F(ParkingPlaces, ALongPathIsParkedInFoldersAndComesBack) {
    // Seven folders of 100 "é": 1,400 bytes, over 4,200 once percent-encoded.
    std::string d;
    // Each "é" is two bytes, so a folder name takes 200 bytes and fits the usual limit of 255;
    // percent-encoded it takes 600 and does not.
    std::string e;
    for (int i = 0; i < 100; ++i) e += "\xc3\xa9";
    for (int i = 0; i < 7; ++i) d += (d.empty() ? "" : "/") + e;
    std::string made;
    // Makes the six outer folders one level at a time; fill makes the seventh.
    for (int i = 0; i < 6; ++i) {
        made += (made.empty() ? "" : "/") + e;
        makeDir(made);
    }
    fill(d);
    ASSERT_GT(at(d).size(), 1400u);
    // Guards the premise: PATH_MAX is 4096 on Linux, and with a shorter path this test would no
    // longer cover the long case.
    ASSERT_GT(stateDirectory().size() + parkedFileName(at(d)).size(), static_cast<size_t>(PATH_MAX));
    auto t = start({.directory = d});
    editAndHangUp(*t);
    EXPECT_EQ(parkedFileNamed(*t), stateDirectory() + "/" + parkedFileName(at(d)));

    // A second run in the same directory must offer the parked edit, show it on the row and save
    // it to DESCRIPT.ION.
    auto next = start({.directory = d});
    ASSERT_TRUE(waitForBottom(*next, kStateQuestion));
    next->type("y");
    ASSERT_TRUE(waitForRows(*next, {{3, fileRowText("a.txt", "0", "new old")}}));
    next->type("<F2>");
    ASSERT_TRUE(next->waitUntil([&] { return !modifiedMark(*next); }, 5000, "the save"));
    next->type("<Esc>");
    expectCleanEnd(*next, 0);
    EXPECT_EQ(readFile(d + "/DESCRIPT.ION"), "a.txt new old\r\n");
}

// A user the password database does not know, with a relative HOME: a new private folder in
// TMPDIR takes the edits.
TEST_F(ParkingPlaces, ARelativeHomeStillFindsAPlace) {
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
    // kUser must be able to pass through base to reach the directories below it.
    ASSERT_EQ(chmod(base.c_str(), 0755), 0);
    fill("own");
    // kUser needs to own these to edit and save as an ordinary user would.
    for (const char* mine : {"own", "own/a.txt", "own/DESCRIPT.ION"})
        ASSERT_EQ(chown(at(mine).c_str(), kUser, kUser), 0);
    makeDir("tmp");
    setMode("tmp", 01777);
    const std::string id = std::to_string(kUser);
    auto t = start({.directory = "own",
                    .env = {"HOME=relative/home", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "TMPDIR=" + at("tmp")},
                    .wrapper = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"}});
    editAndHangUp(*t);
    const std::string parked = parkedFileNamed(*t);
    ASSERT_EQ(parked.rfind(at("tmp") + "/talvo2-unsaved-", 0), 0u) << t->rawOutput();
    EXPECT_EQ(parkedRows(readHostFile(parked)), kParkedRow);
    // Shows that the program really ran under the changed id.
    EXPECT_EQ(statusOf(parked).st_uid, kUser);
    EXPECT_NE(t->rawOutput().find("no state directory: the home directory is not known; "), std::string::npos);
    // A relative HOME taken as it stands would resolve from the working directory, giving
    // own/relative/home.
    EXPECT_FALSE(exists("own/relative")) << "nothing below the working directory";
}
