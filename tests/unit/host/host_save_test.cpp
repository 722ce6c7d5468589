#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include "host/host_save.hpp"
#include "host_fixture.hpp"

namespace {

// The lengths differ, 16 bytes here and 23 in NEW, so a save that mixed old and new content would
// not compare equal.
const char* const OLD = "\"a b\" old line\r\n";
const char* const NEW = "x new line\r\nyy second\r\n";

// Uses lstat, so a symbolic link is reported itself and not its target. If the name is missing the
// result stays zeroed, and the file type checks on it fail.
struct stat statusOf(const std::string& path)
{
    struct stat st {};
    lstat(path.c_str(), &st);
    return st;
}

// hostSaveFile run by nobody in dir, which refuses nobody a new file meanwhile (mode 0555),
// so the save goes in place. The outcome as a number; -1 when nobody could not be become.
int saveInPlaceAsNobody(const std::string& dir, const std::string& bytes)
{
    chmod(dir.c_str(), 0555);
    const int outcome = runAsNobody([&] {
        // The change of directory happens in the child, so the test's own working directory stays
        // put. 100 marks a failed chdir.
        if (chdir(dir.c_str()) != 0) return 100;
        return static_cast<int>(hostSaveFile(U"DESCRIPT.ION", bytes));
    });
    // Restored before the outcome is looked at, so it happens on the -1 path too.
    chmod(dir.c_str(), 0755);
    return outcome;
}

class HostSaveTest : public HostDirTest {
protected:
    void SetUp() override
    {
        HostDirTest::SetUp();
        // Fixes the expected modes whatever the caller's umask was: a file created with 0666 ends
        // as 0644. The base SetUp has to come first, as it prepares the directory the tests work
        // in.
        umask(022);
    }
    // Counts names the save might leave beside the file. Zero is expected after failures as well
    // as after successes.
    int leftovers(const std::string& dir = ".") { return countNamesStartingWith(dir, ".DESCRIPT.ION."); }
};

using HostSaveMountTest = MountTest;

TEST_F(HostSaveTest, NewFileGetsTheUsualModeAndTheBytes)
{
    EXPECT_EQ(hostSaveFile(U"DESCRIPT.ION", NEW), SaveOutcome::Saved);
    EXPECT_EQ(readBytes("DESCRIPT.ION"), NEW);
    EXPECT_EQ(statusOf("DESCRIPT.ION").st_mode & 07777, 0644u);
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(HostSaveTest, ReplacedFileKeepsItsModeWithOwnerWriteAndItsOwner)
{
    struct Row { mode_t before; mode_t after; };
    // The mode afterwards is the old one with 0200 added: 0444 becomes 0644 and 0000 becomes 0200,
    // while 0640 already has the bit and stays.
    const std::vector<Row> rows = {{0640, 0640}, {0444, 0644}, {0600, 0600}, {0000, 0200}, {0775, 0775}};
    for (const auto& row : rows) {
        writeBytes("DESCRIPT.ION", OLD, row.before);
        // Giving the file to foreign ids takes root. A file newly created by the save would belong
        // to the saver, so finding 1234 and 5678 afterwards shows that the owner was carried over.
        ASSERT_EQ(chown("DESCRIPT.ION", 1234, 5678), 0);
        EXPECT_EQ(hostSaveFile(U"DESCRIPT.ION", NEW), SaveOutcome::Saved) << std::oct << row.before;
        const struct stat st = statusOf("DESCRIPT.ION");
        EXPECT_EQ(st.st_mode & 07777, row.after) << std::oct << row.before;
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 5678u);
        EXPECT_EQ(readBytes("DESCRIPT.ION"), NEW);
        EXPECT_EQ(leftovers(), 0);
    }
}

TEST_F(HostSaveTest, SymbolicLinkStaysALinkAndItsTargetIsWritten)
{
    mkdir("real", 0755);
    writeBytes("real/target.txt", OLD, 0640);
    // The chain runs DESCRIPT.ION, real/middle, real/target.txt. Taking the second target relative
    // to the working directory would create a stray target.txt there instead.
    ASSERT_EQ(symlink("real/middle", "DESCRIPT.ION"), 0);
    ASSERT_EQ(symlink("target.txt", "real/middle"), 0);   // relative to its own directory
    ASSERT_EQ(symlink("made.txt", "descript.ion"), 0);     // dangling: the save creates it

    EXPECT_EQ(hostSaveFile(U"DESCRIPT.ION", NEW), SaveOutcome::Saved);
    EXPECT_EQ(hostSaveFile(U"descript.ion", OLD), SaveOutcome::Saved);
    EXPECT_TRUE(S_ISLNK(statusOf("DESCRIPT.ION").st_mode));
    EXPECT_TRUE(S_ISLNK(statusOf("real/middle").st_mode));
    EXPECT_TRUE(S_ISLNK(statusOf("descript.ion").st_mode));
    EXPECT_EQ(readBytes("real/target.txt"), NEW);
    EXPECT_EQ(statusOf("real/target.txt").st_mode & 07777, 0640u);
    EXPECT_EQ(readBytes("made.txt"), OLD);
    EXPECT_EQ(leftovers("real"), 0);
}

TEST_F(HostSaveTest, NamesThatCannotBeAFileAreLeftAlone)
{
    // Host names are case-sensitive, so the three spellings in this test are three separate
    // entries: a directory, a link to itself and a FIFO.
    mkdir("DESCRIPT.ION", 0755);
    EXPECT_EQ(hostSaveFile(U"DESCRIPT.ION", NEW), SaveOutcome::OpenFailed);
    EXPECT_TRUE(S_ISDIR(statusOf("DESCRIPT.ION").st_mode));
    EXPECT_EQ(countNamesStartingWith("DESCRIPT.ION", "."), 2);   // still only "." and ".."

    ASSERT_EQ(symlink("Descript.ion", "Descript.ion"), 0);
    EXPECT_EQ(hostSaveFile(U"Descript.ion", NEW), SaveOutcome::OpenFailed);
    // Opening a FIFO for writing normally blocks until a reader comes, so the save has to refuse
    // it without waiting.
    mkfifo("descript.ion", 0644);
    EXPECT_EQ(hostSaveFile(U"descript.ion", NEW), SaveOutcome::OpenFailed);
    EXPECT_TRUE(S_ISFIFO(statusOf("descript.ion").st_mode));
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(HostSaveMountTest, ReadOnlyMediumRefusesTheOpenAndKeepsTheOldFile)
{
    if (!mountTmpfs("medium", "64k")) GTEST_SKIP() << "mounting is not permitted";
    writeBytes("medium/DESCRIPT.ION", OLD);
    // The old file has to be written before this, as nothing can be created afterwards.
    ASSERT_TRUE(remountReadOnly());
    ASSERT_EQ(chdir("medium"), 0);
    // An existing name and a new one both fail at the open, before any byte is written.
    EXPECT_EQ(hostSaveFile(U"DESCRIPT.ION", NEW), SaveOutcome::OpenFailed);
    EXPECT_EQ(hostSaveFile(U"new.ion", NEW), SaveOutcome::OpenFailed);
    EXPECT_EQ(readBytes("DESCRIPT.ION"), OLD);
}

TEST_F(HostSaveMountTest, FullDiskFailsTheWriteAndKeepsTheOldFile)
{
    if (!mountTmpfs("small", "16k")) GTEST_SKIP() << "mounting is not permitted";
    ASSERT_EQ(chdir("small"), 0);
    // Written before the filler, so that the old file has its space while there still is some.
    writeBytes("DESCRIPT.ION", OLD);
    const int filler = open("filler", O_WRONLY | O_CREAT, 0644);
    const std::string block(1024, 'f');
    // Runs until write reports an error; a partial write still counts as progress, so the last
    // free bytes are used up too.
    while (write(filler, block.data(), block.size()) > 0) {}
    close(filler);

    // 64 KiB would not fit even on the empty 16 KiB medium. The expected WriteFailed, not
    // OpenFailed, says that the save got past opening and ran out of space.
    EXPECT_EQ(hostSaveFile(U"DESCRIPT.ION", std::string(64 * 1024, 'n')), SaveOutcome::WriteFailed);
    EXPECT_EQ(readBytes("DESCRIPT.ION"), OLD);
    EXPECT_EQ(countNamesStartingWith(".", ".DESCRIPT.ION."), 0);
}

// The directory refuses a new file (root would not be refused, so an unprivileged child saves).
TEST_F(HostSaveTest, DirectoryThatRefusesNewFilesGetsAnInPlaceRewrite)
{
    struct Row { mode_t fileMode; SaveOutcome outcome; const char* content; };
    const std::vector<Row> rows = {
        {0666, SaveOutcome::Saved, NEW},          // the file itself is writable for nobody
        {0644, SaveOutcome::OpenFailed, OLD},     // neither a new file nor the old one
    };
    mkdir("shared", 0755);
    for (const auto& row : rows) {
        writeBytes("shared/DESCRIPT.ION", OLD, row.fileMode);
        // A rewrite in place keeps the inode, while a new file moved over the old one would bring
        // another. The inode is therefore the proof of which way the save went.
        const ino_t inode = statusOf("shared/DESCRIPT.ION").st_ino;
        const int outcome = saveInPlaceAsNobody("shared", NEW);
        if (outcome == -1) GTEST_SKIP() << "cannot become nobody";
        EXPECT_EQ(outcome, static_cast<int>(row.outcome)) << std::oct << row.fileMode;
        EXPECT_EQ(readBytes("shared/DESCRIPT.ION"), row.content) << std::oct << row.fileMode;
        EXPECT_EQ(statusOf("shared/DESCRIPT.ION").st_ino, inode);
        EXPECT_EQ(statusOf("shared/DESCRIPT.ION").st_mode & 07777, row.fileMode);
    }
}

// Only the user's own links and root's are followed, whatever the directory: its owner, or
// anyone who may write it, could have planted any other; at every hop and for every
// component of a link's target. The test runs as root, so "own" and root's are one here.
TEST_F(HostSaveTest, OnlyTheUsersOwnLinksAndRootsAreFollowed)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give links away";
    const uid_t attacker = 1202, dirOwner = 1203;
    struct Link { const char* path; const char* target; uid_t owner; };
    struct Row { const char* what; mode_t dirMode; std::vector<Link> links; SaveOutcome outcome; };
    const std::vector<Row> rows = {
        {"another user's link", 01777, {{"DESCRIPT.ION", "../victim/notes", attacker}}, SaveOutcome::OpenFailed},
        {"own link", 01777, {{"DESCRIPT.ION", "../victim/notes", 0}}, SaveOutcome::Saved},
        {"the directory owner's link, sticky", 01777, {{"DESCRIPT.ION", "../victim/notes", dirOwner}},
         SaveOutcome::OpenFailed},
        {"the directory owner's link, not shared", 0755, {{"DESCRIPT.ION", "../victim/notes", dirOwner}},
         SaveOutcome::OpenFailed},
        {"own link in a directory of another user", 0755, {{"DESCRIPT.ION", "../victim/notes", 0}}, SaveOutcome::Saved},
        {"own link to another user's link", 01777,
         {{"DESCRIPT.ION", "hop", 0}, {"hop", "../victim/notes", attacker}}, SaveOutcome::OpenFailed},
        {"own link through another user's directory link", 01777,
         {{"DESCRIPT.ION", "sub/notes", 0}, {"sub", "../victim", attacker}}, SaveOutcome::OpenFailed},
        {"world-writable without sticky bit", 0777, {{"DESCRIPT.ION", "../victim/notes", attacker}},
         SaveOutcome::OpenFailed},
        {"sticky, not world-writable", 01775, {{"DESCRIPT.ION", "../victim/notes", attacker}}, SaveOutcome::OpenFailed},
    };
    mkdir("victim", 0755);
    for (const Row& row : rows) {
        mkdir("shared", 0755);
        ASSERT_EQ(chown("shared", dirOwner, dirOwner), 0);
        ASSERT_EQ(chmod("shared", row.dirMode), 0);
        writeBytes("victim/notes", OLD, 0444);
        for (const Link& link : row.links) {
            const std::string path = std::string("shared/") + link.path;
            ASSERT_EQ(symlink(link.target, path.c_str()), 0) << path;
            ASSERT_EQ(lchown(path.c_str(), link.owner, link.owner), 0) << path;
        }
        EXPECT_EQ(hostSaveFile(U"shared/DESCRIPT.ION", NEW), row.outcome) << row.what;
        const bool saved = row.outcome == SaveOutcome::Saved;
        EXPECT_EQ(readBytes("victim/notes"), saved ? NEW : OLD) << row.what;
        EXPECT_EQ(statusOf("victim/notes").st_mode & 07777, saved ? 0644u : 0444u) << row.what;
        EXPECT_TRUE(S_ISLNK(statusOf("shared/DESCRIPT.ION").st_mode)) << row.what;
        EXPECT_EQ(leftovers("victim") + leftovers("shared"), 0) << row.what;
        for (const Link& link : row.links) unlink((std::string("shared/") + link.path).c_str());
        rmdir("shared");
    }
}

// Builds a tiny tmpfs on which a save has to rewrite the old file in place, with blocks, inodes or
// both used up. prepare and finish form a pair around each table row, so that a row starts on a
// fresh medium; prepare returning false means that mounting is not permitted.
class HostInPlaceTest : public MountTest {
protected:
    // A tmpfs of the options at "medium" holding DESCRIPT.ION with the old bytes, writable
    // for nobody, then filled up; the directory refuses everyone but root a new file.
    bool prepare(const std::string& options, const std::string& old, bool fillBlocks, bool fillInodes)
    {
        if (!mountTmpfs("medium", options.c_str())) return false;
        // Comes before the filling, so the old file already holds its inode and block.
        writeBytes("medium/DESCRIPT.ION", old, 0666);
        // Blocks first: the filler needs an inode, an empty file no block.
        if (fillBlocks) fillUp("medium/filler");
        // fillInodes is both the request and the loop condition: false skips the loop, true
        // creates empty files until one fails. Of 8 inodes the root directory, DESCRIPT.ION and
        // the filler take three, so i0 to i4 fit and i5 ends the loop.
        for (int i = 0; fillInodes; ++i)
            fillInodes = writeFileNamed("medium/i" + std::to_string(i));
        chmod("medium", 0555);
        return true;
    }
    void finish()
    {
        (void)!chdir(root.c_str());
        // The path is relative, so the step back to root has to come first. With mountPoint
        // emptied, the fixture no longer records a mount.
        umount2("medium", MNT_DETACH);
        mountPoint.clear();
    }

private:
    static bool writeFileNamed(const std::string& path)
    {
        // O_EXCL makes success mean a new file, and so one more inode used.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return false;
        close(fd);
        return true;
    }
    static void fillUp(const std::string& path)
    {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string block(4096, 'f');
        while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {}
        if (fd >= 0) close(fd);
    }
};

// The rewrite in place must not cut the old file: before it had space for the new bytes it
// emptied the file, and a full disk left it cut where the space ended.
TEST_F(HostInPlaceTest, FailedRewriteLeavesTheOldBytes)
{
    const std::string page(4096, 'o');
    struct Row { const char* what; std::string options; std::string old; std::string next;
                 bool fillBlocks; bool fillInodes; SaveOutcome outcome; };
    const std::vector<Row> rows = {
        {"full disk, the new bytes need more room", "64k", page, std::string(3 * 4096, 'n'), true, false,
         SaveOutcome::WriteFailed},
        // A crash could otherwise leave the new bytes over half the old ones.
        {"full disk, the new bytes fit the old room but no copy of the old ones does", "64k", page, NEW, true,
         false, SaveOutcome::WriteFailed},
        {"no inode and no block left", "64k,nr_inodes=8", page, std::string(3 * 4096, 'n'), true, true,
         SaveOutcome::WriteFailed},
        {"no inode left, room enough", "64k,nr_inodes=8", OLD, page, false, true, SaveOutcome::Saved},
    };
    for (const Row& row : rows) {
        if (!prepare(row.options, row.old, row.fillBlocks, row.fillInodes)) GTEST_SKIP() << "mounting is not permitted";
        const int outcome = saveInPlaceAsNobody("medium", row.next);
        if (outcome == -1) GTEST_SKIP() << "cannot become nobody";
        EXPECT_EQ(outcome, static_cast<int>(row.outcome)) << row.what;
        const bool saved = row.outcome == SaveOutcome::Saved;
        EXPECT_TRUE(readBytes("medium/DESCRIPT.ION") == (saved ? row.next : row.old)) << row.what;
        EXPECT_EQ(countNamesStartingWith("medium", ".DESCRIPT.ION."), 0) << row.what;
        finish();
    }
}

// Root gets no refusal from the directory; a full set of inodes sends it in place as well.
TEST_F(HostInPlaceTest, NoFreeInodeSendsEvenRootInPlace)
{
    if (!prepare("64k,nr_inodes=8", std::string(4096, 'o'), false, true)) GTEST_SKIP() << "mounting is not permitted";
    ASSERT_EQ(chdir("medium"), 0);
    EXPECT_EQ(hostSaveFile(U"DESCRIPT.ION", std::string(80 * 1024, 'n')), SaveOutcome::WriteFailed);
    EXPECT_TRUE(readBytes("DESCRIPT.ION") == std::string(4096, 'o'));
    EXPECT_EQ(hostSaveFile(U"DESCRIPT.ION", NEW), SaveOutcome::Saved);
    EXPECT_EQ(readBytes("DESCRIPT.ION"), NEW);
}

// Refused before a byte is read or written: too large to keep in memory, or not readable so
// the old bytes could not be put back.
TEST_F(HostSaveTest, InPlaceRewriteRefusesWhatItCouldNotUndo)
{
    struct Row { const char* what; mode_t mode; off_t size; SaveOutcome outcome; };
    // The limit is inclusive: 67108864 bytes are accepted and 67108865 refused. The write-only
    // file could be written by nobody but not read, so it fails at the open.
    const std::vector<Row> rows = {
        {"above 64 MiB", 0666, (off_t(64) << 20) + 1, SaveOutcome::WriteFailed},
        {"exactly 64 MiB", 0666, off_t(64) << 20, SaveOutcome::Saved},
        {"write-only", 0222, 100, SaveOutcome::OpenFailed},
    };
    mkdir("shared", 0755);
    for (const Row& row : rows) {
        writeBytes("shared/DESCRIPT.ION", "", row.mode);
        ASSERT_EQ(truncate("shared/DESCRIPT.ION", row.size), 0);   // sparse: no disk space taken
        const int outcome = saveInPlaceAsNobody("shared", NEW);
        if (outcome == -1) GTEST_SKIP() << "cannot become nobody";
        EXPECT_EQ(outcome, static_cast<int>(row.outcome)) << row.what;
        // The size is enough to tell the cases apart: a save must also cut the 64 MiB file down to
        // the 23 bytes of NEW, and a refusal must leave the size as it was.
        const off_t expected = row.outcome == SaveOutcome::Saved ? off_t(strlen(NEW)) : row.size;
        EXPECT_EQ(statusOf("shared/DESCRIPT.ION").st_size, expected) << row.what;
    }
}

} // namespace
