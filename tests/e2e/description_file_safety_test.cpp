// F2 on a DESCRIPT.ION the user could not read, on a full medium that sends the save in place,
// through a link planted by another user in a sticky directory, and beside a directory of that
// name. Each case: the screen at start, the outcome of F2, and the bytes on disk afterwards.
// Root ignores permission bits, so the program runs as uid 1201 where they matter; the planted
// links belong to uid 1202.
#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include "e2e/fault_fixture.hpp"

namespace {

const std::string kUnreadable = "ERROR : Could not read file DESCRIPT.ION (permission denied)  (Hit any key)";
const std::string kOld = "a.txt old\r\n";
const std::string kNew = "a.txt new old\r\n";   // "new " typed before the old description
constexpr uid_t kUser = 1201, kOther = 1202;

// The kernel may refuse planted links itself (protected_symlinks 1); the program's own
// refusal is then no longer the only one, and the read already fails.
bool kernelProtectsLinks() {
    std::ifstream in("/proc/sys/fs/protected_symlinks");
    int value = 0;
    return (in >> value) && value != 0;
}

// One page of descriptions: a save that adds a character needs a block more.
std::string onePageOfLines() {
    std::string bytes = kOld;
    for (int i = 0; bytes.size() < 4096; ++i) {
        std::string line = "f" + std::to_string(i) + ".txt ";
        const size_t room = 4096 - bytes.size() - line.size() - 2;
        line += std::string(std::min<size_t>(room, 400), 'd') + "\r\n";
        bytes += line;
    }
    return bytes;
}

struct SafetyCase {
    const char* what;
    std::function<int(const std::string& dir)> prepare;   // 0, or the errno of a mount
    uid_t user = 0;                                       // 0: root
    std::string startMessage = {};                        // the bottom row before the first key
    std::string toFile = "<Down>";                        // from ".." to a.txt
    std::string saveMessage = {};                         // empty: the save succeeds
    std::string checked = "DESCRIPT.ION";                 // below dir; "-..." beside it (dir + checked)
    std::string saved = kNew;                             // its bytes after a successful save
};

class DescriptionFileSafety : public FaultTest {
protected:
    void own(const std::string& relative, uid_t uid) {
        ASSERT_EQ(lchown(at(relative).c_str(), uid, uid), 0) << relative << ": " << strerror(errno);
    }
    mode_t modeOf(const std::string& relative) const {
        struct stat st {};
        return stat(at(relative).c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
    }
    std::unique_ptr<PtyTerminal> startAs(uid_t user, const std::string& dir) {
        if (user == 0) return start({.directory = dir});
        const std::string id = std::to_string(user);
        return start({.directory = dir,
                      .wrapper = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"}});
    }

    // The old file: kOld in dir/DESCRIPT.ION beside an empty a.txt.
    int plainDirectory(const std::string& dir, uid_t owner, mode_t fileMode, uid_t fileOwner) {
        makeDir(dir);
        writeFile(dir + "/a.txt");
        writeFile(dir + "/DESCRIPT.ION", kOld);
        own(dir, owner);
        own(dir + "/DESCRIPT.ION", fileOwner);
        setMode(dir + "/DESCRIPT.ION", fileMode);
        return 0;
    }
    // A tmpfs holding one page of descriptions that the user may write, then filled (blocks,
    // and inodes when asked); the directory refuses the user a new file.
    int fullMedium(const std::string& dir, const std::string& options, bool noInodes) {
        if (const int rc = tryMountTmpfs(dir, options)) return rc;
        const std::string page = onePageOfLines();
        writeFile(dir + "/a.txt");
        for (int i = 0; page.find("\nf" + std::to_string(i) + ".txt ") != std::string::npos; ++i)
            writeFile(dir + "/f" + std::to_string(i) + ".txt");
        writeFile(dir + "/DESCRIPT.ION", page);
        own(dir + "/DESCRIPT.ION", kUser);
        if (!fill(dir + "/filler")) return ENOSPC;
        // Empty files take an inode each and no block.
        for (int i = 0; noInodes; ++i) {
            const int fd = open(at(dir + "/i" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0) break;
            close(fd);
        }
        setMode(dir, 0555);
        return 0;
    }
    // dir is sticky and world-writable (as /tmp); DESCRIPT.ION there links to the user's own
    // file beside it, the link owned by linkOwner.
    int stickyWithLink(const std::string& dir, uid_t linkOwner) {
        makeDir(dir);
        setMode(dir, 01777);
        writeFile(dir + "/a.txt");
        makeDir(dir + "-victim");
        writeFile(dir + "-victim/notes", kOld);
        own(dir + "-victim", kUser);
        own(dir + "-victim/notes", kUser);
        if (symlink(("../" + dir + "-victim/notes").c_str(), at(dir + "/DESCRIPT.ION").c_str()) != 0) return errno;
        own(dir + "/DESCRIPT.ION", linkOwner);
        return 0;
    }

    // Waits for the save's error, shows that the edit stays marked, and takes the key.
    void expectRefusal(PtyTerminal& t, const std::string& message) {
        ASSERT_TRUE(waitForBottom(t, message));
        EXPECT_TRUE(waitForColours(t, 24, repeat("W", 80)));
        EXPECT_TRUE(modifiedMark(t));
        t.type("x");   // the key the message asks for
        ASSERT_TRUE(waitForStatus(t, "a.txt"));
        EXPECT_TRUE(modifiedMark(t));
    }
};

}  // namespace

TEST_F(DescriptionFileSafety, SaveReplacesOnlyWhatItMay) {
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
    ASSERT_EQ(chmod(base.c_str(), 0755), 0);   // the tree must be reachable for the user
    const std::string plantedRead = kernelProtectsLinks() ? kUnreadable : "";
    const std::vector<SafetyCase> cases = {
        {"mode 000 in the user's own directory",
         [&](const std::string& d) { return plainDirectory(d, kUser, 0000, kUser); }, kUser, kUnreadable, "<Down>",
         kOpenError},
        {"another user's 0600 file in the user's own directory",
         [&](const std::string& d) { return plainDirectory(d, kUser, 0600, kOther); }, kUser, kUnreadable, "<Down>",
         kOpenError},
        {"full disk, the directory refusing a new file",
         [&](const std::string& d) { return fullMedium(d, "size=64k,mode=0755", false); }, kUser, "", "<Down>",
         kWriteError},
        {"no free inode and no free block",
         [&](const std::string& d) { return fullMedium(d, "size=64k,nr_inodes=32,mode=0755", true); }, 0, "", "<Down>",
         kWriteError},
        {"another user's link in a sticky directory",
         [&](const std::string& d) { return stickyWithLink(d, kOther); }, kUser, plantedRead, "<Down>", kOpenError,
         "-victim/notes"},
        {"the user's own link in a sticky directory",
         [&](const std::string& d) { return stickyWithLink(d, kUser); }, kUser, "", "<Down>", "",
         "-victim/notes"},
        {"a directory DESCRIPT.ION beside a descript.ion file",
         [&](const std::string& d) {
             makeDir(d);
             writeFile(d + "/a.txt");
             makeDir(d + "/DESCRIPT.ION");
             writeFile(d + "/descript.ion", kOld);
             return 0;
         },
         0, "", "<Down><Down>", "", "descript.ion"},   // the directory sorts first
    };
    for (const SafetyCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = "case" + std::to_string(&c - cases.data());
        if (const int rc = c.prepare(dir); rc != 0) SKIP_OR_FAIL_MOUNT(rc);
        const std::string checked = c.checked[0] == '-' ? dir + c.checked : dir + "/" + c.checked;
        const std::string bytesBefore = readFile(checked);
        const mode_t modeBefore = modeOf(checked);

        auto t = startAs(c.user, dir);
        if (!c.startMessage.empty()) {
            ASSERT_TRUE(waitForBottom(*t, c.startMessage)) << t->rawOutput();
            EXPECT_TRUE(waitForColours(*t, 24, repeat("W", 80)));
            EXPECT_EQ(t->rawOutput().find("No DESCRIPT.ION file found"), std::string::npos);
            t->type("x");   // the key it waits for
        }
        ASSERT_TRUE(waitForList(*t)) << t->rawOutput();
        t->type(c.toFile);
        ASSERT_TRUE(waitForStatus(*t, "a.txt"));
        t->type("new ");   // describe a.txt
        ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the modified mark"));
        t->type("<F2>");   // save
        if (c.saveMessage.empty()) {
            ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the save"));
            EXPECT_EQ(readFile(checked), c.saved);
            t->type("<Esc>");
        } else {
            expectRefusal(*t, c.saveMessage);
            EXPECT_EQ(readFile(checked), bytesBefore);
            EXPECT_EQ(modeOf(checked), modeBefore);
            t->type("<Esc>");   // asked, since nothing was saved
            ASSERT_TRUE(waitForBottom(*t, kExitQuestion));
            t->type("n");
        }
        expectCleanEnd(*t, 0);
        EXPECT_EQ(readFile(checked), c.saveMessage.empty() ? c.saved : bytesBefore);
    }
}
