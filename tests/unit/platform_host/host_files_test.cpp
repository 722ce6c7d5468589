/*
 * Checks deleting, reading, testing and unprotecting host files against real files in the
 * directory that the fixture provides. Each test builds its files, links and directories under
 * relative names, then passes char32_t names to the host functions, where a backslash also
 * separates directories. hostDelete answers with a numeric code, NO_ERROR on success, and
 * hostReadFile with an empty optional when it gives no content. The mount test skips itself where
 * mounting or becoming nobody is not permitted.
 */
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host_fixture.hpp"
#include "platform/host_files.hpp"

namespace {

using HostFilesTest = HostDirTest;
using HostFilesMountTest = MountTest;

TEST_F(HostFilesTest, DeleteMapsTheHostErrors)
{
    writeBytes("plain", "x");
    writeBytes("file", "x");
    mkdir("dir", 0755);
    struct Row { Text name; int code; };
    // The order matters: the first row deletes "plain", so the second must find it gone. "file\\x"
    // uses a plain file as a directory, and 300 characters exceed Linux's limit of 255 bytes for
    // one name.
    const std::vector<Row> rows = {
        {U"plain", NO_ERROR},
        {U"plain", 2},                              // gone now
        {U"missing\\x", 2},
        {U"file\\x", 3},
        {U"dir", 5},                                // Linux says EISDIR
        {Text(300, U'n'), 206},
    };
    for (const auto& row : rows)
        EXPECT_EQ(hostDelete(row.name), row.code) << std::string(row.name.begin(), row.name.end());
}

// Root ignores permission bits: these refusals come from the kernel's other rules.
TEST_F(HostFilesMountTest, DeleteRefusedByMediumOrOwnerIsAccessDenied)
{
    if (!mountTmpfs("ro", "64k")) GTEST_SKIP() << "mounting is not permitted";
    writeBytes("ro/file", "x");
    writeBytes("target", "t");
    writeBytes("covered", "c");
    ASSERT_EQ(mount("target", "covered", nullptr, MS_BIND, nullptr), 0);
    EXPECT_EQ(hostDelete(U"covered"), 32);           // EBUSY: something is mounted on it
    umount2("covered", MNT_DETACH);
    ASSERT_TRUE(remountReadOnly());
    EXPECT_EQ(hostDelete(U"ro\\file"), 5);           // EROFS
    EXPECT_TRUE(pathExists("ro/file"));

    mkdir("sticky", 0755);
    // With the sticky bit, write permission on the directory is not enough: nobody may not remove
    // a file that belongs to another user.
    chmod("sticky", 01777);
    writeBytes("sticky/theirs", "x");
    mkdir("owned", 0755);
    writeBytes("owned/file", "x");
    // Bit 1: the sticky directory's EPERM, bit 2: the unwritable directory's EACCES.
    const int code = runAsNobody([] {
        return (hostDelete(U"sticky\\theirs") == 5 ? 0 : 1) | (hostDelete(U"owned/file") == 5 ? 0 : 2);
    });
    if (code == -1) GTEST_SKIP() << "cannot become nobody";
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(pathExists("sticky/theirs"));
}

TEST_F(HostFilesTest, ReadFileGivesPlainFilesOnly)
{
    // The explicit length 8 keeps the NUL and the 0xFF after it; without it the string would end
    // after the 6 bytes "line\r\n".
    const std::string bytes("line\r\n\0\xff", 8);
    writeBytes("data", bytes);
    mkdir("dir", 0755);
    mkfifo("fifo", 0644);
    symlink("data", "link");
    struct Row { Text name; std::optional<std::string> content; };
    const std::vector<Row> rows = {
        {U"data", bytes},
        {U"link", bytes},
        {U"dir", std::nullopt},
        {U"fifo", std::nullopt},                     // must not wait for a writer
        {U"missing", std::nullopt},
    };
    for (const auto& row : rows) {
        const auto content = hostReadFile(row.name);
        EXPECT_EQ(content, row.content) << std::string(row.name.begin(), row.name.end());
    }
}

TEST_F(HostFilesTest, ExistenceAndDirectoryTestsFollowTheScansRules)
{
    mkdir("dir", 0755);
    symlink("dir", "linkdir");
    symlink("nowhere", "dangling");
    // The link itself counts as existing even though its target does not, while the directory test
    // follows the link to its target.
    EXPECT_TRUE(hostFileExists(U"dangling"));
    EXPECT_FALSE(hostIsDirectory(U"dangling"));
    EXPECT_TRUE(hostIsDirectory(U"linkdir"));
    EXPECT_FALSE(hostFileExists(U"missing"));
}

TEST_F(HostFilesTest, MakeWritableAddsOwnerWriteOnly)
{
    writeBytes("ro", "x", 0444);
    writeBytes("rx", "x", 0550);
    hostMakeWritable(U"ro");
    hostMakeWritable(U"rx");
    hostMakeWritable(U"missing");
    struct stat st {};
    ASSERT_EQ(stat("ro", &st), 0);
    // 0444 | 0200 = 0644, and below 0550 | 0200 = 0750: group and others gain nothing.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ASSERT_EQ(stat("rx", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_FALSE(pathExists("missing"));
}

} // namespace
