/*
 * Checks that saving a file either puts the new bytes in place completely or leaves the old file
 * as it was, and that the outcome names the step that failed. Most tests prepare a DESCRIPT.ION,
 * call hostSaveFile, then compare bytes, mode, owner and file type, and count names that a save
 * may have left beside it. The mount tests provoke a read-only and a full medium, and a child
 * running as nobody meets a directory that takes no new files.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host_fixture.hpp"
#include "platform/host_files.hpp"

namespace {

const char* const OLD = "\"a b\" old line\r\n";
const char* const NEW = "x new line\r\nyy second\r\n";

// Uses lstat, so a symbolic link is reported as a link and not as its target. If the name does not
// exist the result stays zeroed, and the file type checks on it fail.
struct stat statusOf(const std::string& path)
{
    struct stat st {};
    lstat(path.c_str(), &st);
    return st;
}

class HostSaveTest : public HostDirTest {
protected:
    void SetUp() override
    {
        HostDirTest::SetUp();
        // The mask belongs to the process and may differ between environments. Set to 022 it makes
        // the expected mode of a new file predictable: 0666 without 022 is 0644.
        umask(022);
    }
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
    // The mode after the save is the old one with owner write added: 0444 becomes 0644 and 0000
    // becomes 0200, while modes that already have the bit stay the same.
    const std::vector<Row> rows = {{0640, 0640}, {0444, 0644}, {0600, 0600}, {0000, 0200}, {0775, 0775}};
    for (const auto& row : rows) {
        writeBytes("DESCRIPT.ION", OLD, row.before);
        // Giving the file to a foreign owner needs root. The ids let the test notice a replacement
        // that merely belongs to the saving process.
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
    // The two links form a chain: DESCRIPT.ION leads to real/middle, which leads to
    // real/target.txt. Resolving the second link against the current directory would write
    // ./target.txt instead. The name in lower case is a separate file, as the host file system
    // distinguishes case.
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
    mkdir("DESCRIPT.ION", 0755);
    EXPECT_EQ(hostSaveFile(U"DESCRIPT.ION", NEW), SaveOutcome::OpenFailed);
    EXPECT_TRUE(S_ISDIR(statusOf("DESCRIPT.ION").st_mode));
    EXPECT_EQ(countNamesStartingWith("DESCRIPT.ION", "."), 2);   // still only "." and ".."

    // A link to itself never resolves to a file, so the save has to give up instead of following
    // it forever.
    ASSERT_EQ(symlink("Descript.ion", "Descript.ion"), 0);
    EXPECT_EQ(hostSaveFile(U"Descript.ion", NEW), SaveOutcome::OpenFailed);
    mkfifo("descript.ion", 0644);
    EXPECT_EQ(hostSaveFile(U"descript.ion", NEW), SaveOutcome::OpenFailed);
    EXPECT_TRUE(S_ISFIFO(statusOf("descript.ion").st_mode));
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(HostSaveMountTest, ReadOnlyMediumRefusesTheOpenAndKeepsTheOldFile)
{
    if (!mountTmpfs("medium", "64k")) GTEST_SKIP() << "mounting is not permitted";
    writeBytes("medium/DESCRIPT.ION", OLD);
    ASSERT_TRUE(remountReadOnly());
    ASSERT_EQ(chdir("medium"), 0);
    EXPECT_EQ(hostSaveFile(U"DESCRIPT.ION", NEW), SaveOutcome::OpenFailed);
    EXPECT_EQ(hostSaveFile(U"new.ion", NEW), SaveOutcome::OpenFailed);
    EXPECT_EQ(readBytes("DESCRIPT.ION"), OLD);
}

TEST_F(HostSaveMountTest, FullDiskFailsTheWriteAndKeepsTheOldFile)
{
    if (!mountTmpfs("small", "16k")) GTEST_SKIP() << "mounting is not permitted";
    ASSERT_EQ(chdir("small"), 0);
    writeBytes("DESCRIPT.ION", OLD);
    // The old file is written first, while there is room. The filler then takes 1 KiB blocks until
    // write reports an error or writes nothing. The 64 KiB saved below are four times the whole
    // medium, so they cannot fit in any case.
    const int filler = open("filler", O_WRONLY | O_CREAT, 0644);
    const std::string block(1024, 'f');
    while (write(filler, block.data(), block.size()) > 0) {}
    close(filler);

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
        chmod("shared", 0555);
        // An unchanged inode number proves that the file was rewritten in place; a new file
        // renamed over it would bring its own number.
        const ino_t inode = statusOf("shared/DESCRIPT.ION").st_ino;
        const int outcome = runAsNobody([] {
            // Mode 0555 still lets nobody enter the directory, so 100 marks a failed preparation
            // and not an outcome of the save.
            if (chdir("shared") != 0) return 100;
            return static_cast<int>(hostSaveFile(U"DESCRIPT.ION", NEW));
        });
        chmod("shared", 0755);
        if (outcome == -1) GTEST_SKIP() << "cannot become nobody";
        EXPECT_EQ(outcome, static_cast<int>(row.outcome)) << std::oct << row.fileMode;
        EXPECT_EQ(readBytes("shared/DESCRIPT.ION"), row.content) << std::oct << row.fileMode;
        EXPECT_EQ(statusOf("shared/DESCRIPT.ION").st_ino, inode);
        EXPECT_EQ(statusOf("shared/DESCRIPT.ION").st_mode & 07777, row.fileMode);
    }
}

} // namespace
