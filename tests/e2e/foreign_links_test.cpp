// DESCRIPT.ION as a symbolic link: a save writes through it only when the link belongs to the
// user or to root, whoever owns the directory, and root reads through no other user's link.
// Each case: who runs F2, --set or --prune in which directory, and the bytes of the file
// the link leads to afterwards. The program runs as root, or as uid 1201 through setpriv;
// the other user is uid 1202.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include "e2e/fault_fixture.hpp"

namespace {

constexpr uid_t kUser = 1201, kOther = 1202;
const std::string kOld = "a.txt old\r\ngone.txt account\r\n";   // gone.txt is not in the directory

// The words the program uses for an owner.
std::string ownerWords(uid_t uid) {
    const passwd* entry = getpwuid(uid);
    return entry ? entry->pw_name : std::to_string(uid);
}

struct LinkCase {
    const char* what;
    uid_t user;              // 0: root
    uid_t dirOwner;          // of the directory holding the link (0755; 0777 when the user must write another's)
    uid_t linkOwner;         // of DESCRIPT.ION
    bool viaHop = false;     // DESCRIPT.ION -> hop (of kOther) -> the file
    bool dangling = false;   // the file does not exist
    std::string action = "F2";   // or "--set", "--prune"
    std::string said = {};   // empty: the save goes through; else what the refusal names
};

class ForeignLinks : public FaultTest {
protected:
    void own(const std::string& relative, uid_t uid) {
        ASSERT_EQ(lchown(at(relative).c_str(), uid, uid), 0) << relative << ": " << strerror(errno);
    }
    bool isLink(const std::string& relative) const {
        struct stat st {};
        return lstat(at(relative).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }

    // dir holds a.txt and the link; the file it leads to lies in dir-elsewhere, the user's.
    void prepare(const LinkCase& c, const std::string& dir) {
        makeDir(dir);
        writeFile(dir + "/a.txt");
        own(dir, c.dirOwner);
        setMode(dir, c.user != 0 && c.dirOwner != c.user ? 0777 : 0755);   // not sticky
        makeDir(dir + "-elsewhere");
        own(dir + "-elsewhere", c.user);
        if (!c.dangling) {
            writeFile(dir + "-elsewhere/passwd-copy", kOld);
            own(dir + "-elsewhere/passwd-copy", c.user);
        }
        const std::string file = at(dir + "-elsewhere/passwd-copy");
        if (c.viaHop) {
            ASSERT_EQ(symlink(file.c_str(), at(dir + "/hop").c_str()), 0);
            own(dir + "/hop", kOther);
        }
        ASSERT_EQ(symlink(c.viaHop ? "hop" : file.c_str(), at(dir + "/DESCRIPT.ION").c_str()), 0);
        own(dir + "/DESCRIPT.ION", c.linkOwner);
    }

    StartOptions optionsFor(const LinkCase& c, const std::string& dir, const std::string& errors) {
        std::vector<std::string> wrapper;
        if (c.user != 0) {
            const std::string id = std::to_string(c.user);
            wrapper = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
        }
        if (c.action == "F2") return {.directory = dir, .wrapper = wrapper};
        // Standard error to a file, so what it says is told apart from the output.
        wrapper.insert(wrapper.begin(), {"/bin/sh", "-c", "exec \"$@\" 2>'" + errors + "'", "sh"});
        std::vector<std::string> args = {c.action};
        if (c.action == "--set") args.insert(args.end(), {"a.txt", "new"});
        return {.directory = dir, .args = args, .quiet = false, .wrapper = wrapper};
    }

    // F2 after typing "new " on a.txt; as root an unreadable file is said at start.
    void saveInEditor(PtyTerminal& t, const LinkCase& c) {
        const bool unreadable = c.user == 0 && !c.said.empty();
        if (unreadable) {
            ASSERT_TRUE(waitForBottom(t, "ERROR : Could not read file DESCRIPT.ION (" + c.said + ")  (Hit any key)"))
                << t.rawOutput();
            t.type("x");   // the key it waits for
        }
        ASSERT_TRUE(waitForList(t)) << t.rawOutput();
        t.type("<Down>");   // from ".." to a.txt
        ASSERT_TRUE(waitForStatus(t, "a.txt"));
        for (const std::string& row : unreadable ? t.screenText() : std::vector<std::string>{}) {
            EXPECT_EQ(row.find("old"), std::string::npos) << row;   // nothing read through it is shown
        }
        t.type("new ");
        ASSERT_TRUE(t.waitUntil([&] { return modifiedMark(t); }, 5000, "the modified mark"));
        t.type("<F2>");   // save
        if (c.said.empty()) {
            ASSERT_TRUE(t.waitUntil([&] { return !modifiedMark(t); }, 5000, "the save"));
            t.type("<Esc>");
        } else {
            ASSERT_TRUE(waitForBottom(t, kOpenError));
            t.type("x");   // the key the message asks for
            ASSERT_TRUE(waitForStatus(t, "a.txt"));
            t.type("<Esc>");   // asked, since nothing was saved
            ASSERT_TRUE(waitForBottom(t, kExitQuestion));
            t.type("n");
        }
        expectCleanEnd(t, 0);
    }
};

}  // namespace

TEST_F(ForeignLinks, OnlyTheUsersOwnLinksAndRootsAreFollowed) {
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
    ASSERT_EQ(chmod(base.c_str(), 0755), 0);   // the tree must be reachable for the user
    const std::string other = "link owned by " + ownerWords(kOther);
    const std::vector<LinkCase> cases = {
        {"root's --prune through the directory owner's link", 0, kOther, kOther, false, false, "--prune", other},
        {"root's --set through the directory owner's link", 0, kOther, kOther, false, false, "--set", other},
        {"root's F2 through the directory owner's link", 0, kOther, kOther, false, false, "F2", other},
        {"root's --set through a dangling link", 0, kOther, kOther, false, true, "--set", other},
        {"root's F2 through a dangling link", 0, kOther, kOther, false, true, "F2", other},
        {"root's --set through root's link to another user's link", 0, kOther, 0, true, false, "--set",
         "link hop owned by " + ownerWords(kOther)},
        {"the user's --set through the directory owner's link", kUser, kOther, kOther, false, false, "--set", other},
        {"the user's F2 through the directory owner's link", kUser, kOther, kOther, false, false, "F2", other},
        {"the user's --set through the user's own link", kUser, kUser, kUser, false, false, "--set"},
        {"the user's --prune through root's link", kUser, kUser, 0, false, false, "--prune"},
        {"the user's F2 through root's link", kUser, kUser, 0, false, false, "F2"},
        {"the user's --set through a dangling link of the user's", kUser, kUser, kUser, false, true, "--set"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = "case" + std::to_string(&c - cases.data());
        prepare(c, dir);
        const std::string file = dir + "-elsewhere/passwd-copy";
        const std::string errors = base + "/" + dir + ".stderr";
        const std::string before = readFile(file);

        auto t = start(optionsFor(c, dir, errors));
        if (c.action == "F2") {
            saveInEditor(*t, c);
        } else {
            ASSERT_TRUE(t->waitForExit()) << t->rawOutput();
            EXPECT_EQ(t->exitCode(), c.said.empty() ? 0 : 1) << t->rawOutput();
        }
        const std::string said = c.action == "F2" ? "" : readHostFile(errors);
        if (c.said.empty()) {
            const std::string saved = c.action == "--prune" ? "a.txt old\r\n"
                                      : c.dangling          ? "a.txt new\r\n"
                                      : c.action == "--set" ? "a.txt new\r\ngone.txt account\r\n"
                                                            : "a.txt new old\r\ngone.txt account\r\n";
            EXPECT_EQ(readFile(file), saved);
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(readFile(file), before);   // "<missing>" for the dangling link: not created
            if (c.action != "F2") {
                EXPECT_NE(said.find("(" + c.said + ")"), std::string::npos) << said;
                EXPECT_EQ(t->rawOutput().find("gone.txt"), std::string::npos);   // no name said to be removed
            }
            EXPECT_EQ(namesIn(dir + "-elsewhere").size(), c.dangling ? 0u : 1u);   // no temporary file left
        }
        EXPECT_TRUE(isLink(dir + "/DESCRIPT.ION"));
    }
}
