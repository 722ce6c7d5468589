/*
 * Deletes, reads, probes and unlocks real files in a fresh temporary directory that is also the
 * working directory, so names are relative to it. Most tests lay out files, links and directories,
 * then walk a table of names with the expected error, status or mode. Cases that root would pass
 * whatever the permission bits say run in a child turned into an unprivileged user, and the
 * child's exit status carries the result back. Tests that mount or give files away skip themselves
 * where the process may not do so.
 */
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include "host/host_files.hpp"
#include "host_fixture.hpp"
#include "text/utf8_codec.hpp"

namespace {

using HostFilesTest = HostDirTest;
using HostFilesMountTest = MountTest;

TEST_F(HostFilesTest, DeleteMapsTheHostErrors)
{
    writeBytes("plain", "x");
    writeBytes("file", "x");
    mkdir("dir", 0755);
    struct Row { Text name; PcError code; };
    // Rows run in order against one directory: the first deletes plain, so the second finds the
    // same name absent. A slash does walk a path, so missing/x fails on an absent directory and
    // file/x on a component that is no directory. The last name has 300 characters, more than the
    // 255 bytes Linux allows.
    const std::vector<Row> rows = {
        {U"plain", PcError::NoError},
        {U"plain", PcError::FileNotFound},          // gone now
        {U"missing/x", PcError::FileNotFound},
        {U"file/x", PcError::PathNotFound},
        {U"file\\x", PcError::FileNotFound},        // one name, not file/x
        {U"dir", PcError::AccessDenied},            // Linux says EISDIR
        {Text(300, U'n'), PcError::FilenameExceedsRange},
    };
    for (const auto& row : rows)
        EXPECT_EQ(pcErrorNumber(hostDelete(row.name)), pcErrorNumber(row.code))
            << std::string(row.name.begin(), row.name.end());
}

// The messages show these numbers.
TEST(PcErrorTest, CodesKeepOs2sNumbers)
{
    struct Row { PcError code; int number; };
    // The expected numbers are written out here instead of being derived from the enum, so
    // renumbering a constant fails the test.
    const std::vector<Row> rows = {
        {PcError::NoError, 0}, {PcError::OtherFailure, 1}, {PcError::FileNotFound, 2},
        {PcError::PathNotFound, 3}, {PcError::TooManyOpenFiles, 4}, {PcError::AccessDenied, 5},
        {PcError::NoMoreFiles, 18}, {PcError::NotDosDisk, 26}, {PcError::SharingViolation, 32},
        {PcError::SharingBufferExceeded, 36}, {PcError::InvalidParameter, 87},
        {PcError::FilenameExceedsRange, 206},
    };
    for (const Row& row : rows) EXPECT_EQ(pcErrorNumber(row.code), row.number) << row.number;
}

// Root ignores permission bits: these refusals come from the kernel's other rules.
TEST_F(HostFilesMountTest, DeleteRefusedByMediumOrOwnerIsAccessDenied)
{
    // Also answers for the bind mount below, which needs the same privilege and is asserted
    // instead of skipped.
    if (!mountTmpfs("ro", "64k")) GTEST_SKIP() << "mounting is not permitted";
    writeBytes("ro/file", "x");
    writeBytes("target", "t");
    writeBytes("covered", "c");
    ASSERT_EQ(mount("target", "covered", nullptr, MS_BIND, nullptr), 0);
    EXPECT_EQ(hostDelete(U"covered"), PcError::SharingViolation);   // EBUSY: something is mounted on it
    // Detached before teardown, since a name that something is mounted on cannot be removed.
    umount2("covered", MNT_DETACH);
    // ro/file had to be written before this: the medium takes no new entries afterwards.
    ASSERT_TRUE(remountReadOnly());
    EXPECT_EQ(hostDelete(U"ro/file"), PcError::AccessDenied);       // EROFS
    EXPECT_TRUE(pathExists("ro/file"));

    mkdir("sticky", 0755);
    // chmod is not trimmed by the umask as a mkdir mode is. The directory must be writable by
    // everyone, so that the sticky bit alone stands in the way of the delete.
    chmod("sticky", 01777);
    writeBytes("sticky/theirs", "x");
    mkdir("owned", 0755);
    writeBytes("owned/file", "x");
    // Bit 1: the sticky directory's EPERM, bit 2: the unwritable directory's EACCES.
    const int code = runAsNobody([] {
        const auto refused = [](const Text& name) { return hostDelete(name) == PcError::AccessDenied; };
        return (refused(U"sticky/theirs") ? 0 : 1) | (refused(U"owned/file") ? 0 : 2);
    });
    if (code == -1) GTEST_SKIP() << "cannot become nobody";
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(pathExists("sticky/theirs"));
}

TEST_F(HostFilesTest, ReadFileGivesPlainFilesOnlyAndTellsAbsentFromUnreadable)
{
    // The explicit length keeps the NUL: four letters, CR, LF, NUL and 0xff make 8 bytes. Stopping
    // at the NUL or converting line ends or bytes would show in the comparison.
    const std::string bytes("line\r\n\0\xff", 8);
    writeBytes("data", bytes);
    mkdir("dir", 0755);
    mkfifo("fifo", 0644);
    symlink("data", "link");
    symlink("nowhere", "dangling");
    // A link to itself fails with ELOOP, which counts as unreadable, while a link to a missing
    // target counts as absent.
    symlink("loop", "loop");
    struct Row { Text name; ReadStatus status; std::string content; Text reason; };
    const std::vector<Row> rows = {
        {U"data", ReadStatus::Read, bytes, U""},
        {U"link", ReadStatus::Read, bytes, U""},
        {U"dir", ReadStatus::Absent, "", U""},          // no file of that name
        {U"missing", ReadStatus::Absent, "", U""},
        {U"dangling", ReadStatus::Absent, "", U""},     // a save creates its target
        {U"fifo", ReadStatus::Unreadable, "", U"not a plain file"},   // must not wait for a writer
        {U"loop", ReadStatus::Unreadable, "", U"too many links"},
    };
    // Content and reason are checked in every row, so an absent or unreadable name must come back
    // without bytes, and only an unreadable one with a reason.
    for (const auto& row : rows) {
        const HostFileRead file = hostReadFile(row.name);
        const std::string name(row.name.begin(), row.name.end());
        EXPECT_EQ(file.status, row.status) << name;
        EXPECT_EQ(file.bytes, row.content) << name;
        EXPECT_TRUE(file.reason == row.reason) << name;
    }
}

// Root reads every file: the refusals come from an unprivileged child.
TEST_F(HostFilesTest, FileThatCannotBeOpenedIsUnreadableNotAbsent)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give files away";
    // Neither file is open to nobody: locked has no permission bits at all, and theirs admits only
    // its owner, uid 1202.
    writeBytes("locked", "x", 0000);
    writeBytes("theirs", "x", 0600);
    ASSERT_EQ(chown("theirs", 1202, 1202), 0);
    const int code = runAsNobody([] {
        // A failed assertion inside the child would not reach the parent's test result, so the
        // misses are counted and returned as the exit status, 0 to 2.
        int failures = 0;
        for (const Text name : {U"locked", U"theirs"}) {
            const HostFileRead file = hostReadFile(name);
            failures += file.status != ReadStatus::Unreadable || file.reason != U"permission denied";
        }
        return failures;
    });
    if (code == -1) GTEST_SKIP() << "cannot become nobody";
    EXPECT_EQ(code, 0);
}

// Another user's link could lead root to any file, so root reads through none, at any hop,
// and says whose link stopped it; a user reads through whatever the permissions allow.
TEST_F(HostFilesTest, RootReadsThroughNoLinkOfAnotherUser)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give links away";
    writeBytes("data", "x");
    const passwd* entry = getpwuid(1202);
    // The refusal names the owner by account name, or by number where the password database has no
    // entry for 1202, so the expected text is built the same way.
    const std::string owner = entry ? entry->pw_name : "1202";
    struct Link { const char* path; const char* target; uid_t owner; };
    for (const Link& link : {Link{"theirs", "data", 1202}, Link{"dangling", "nowhere", 1202}, Link{"hop", "theirs", 0},
                             Link{"ours", "data", 0}, Link{"our-dangling", "nowhere", 0}}) {
        ASSERT_EQ(symlink(link.target, link.path), 0) << link.path;
        // lchown gives away the link itself; chown would follow it to data, or fail on a dangling
        // one.
        ASSERT_EQ(lchown(link.path, link.owner, link.owner), 0) << link.path;
    }
    struct Row { Text name; ReadStatus status; std::string reason; };
    // hop belongs to root but leads on to theirs, so it is stopped one hop later and the reason
    // names that inner link. When the name asked for is itself the foreign link, the reason leaves
    // the name out.
    const std::vector<Row> rows = {
        {U"theirs", ReadStatus::Unreadable, "link owned by " + owner},
        {U"dangling", ReadStatus::Unreadable, "link owned by " + owner},   // never created through it
        {U"hop", ReadStatus::Unreadable, "link theirs owned by " + owner},
        {U"ours", ReadStatus::Read, ""},
        {U"our-dangling", ReadStatus::Absent, ""},
    };
    for (const Row& row : rows) {
        const std::string name(row.name.begin(), row.name.end());
        const HostFileRead file = hostReadFile(row.name);
        EXPECT_EQ(file.status, row.status) << name;
        EXPECT_EQ(encodeUtf8Lossless(file.reason), row.reason) << name;
        // The separate check must agree with the read: the same text for a refused link, and empty
        // text where no foreign link is on the way.
        EXPECT_EQ(encodeUtf8Lossless(hostForeignLink(row.name)), row.reason) << name;
    }
    // As nobody the same link is followed, because data is readable by everyone and the directory
    // can be searched.
    const int code = runAsNobody([] { return hostReadFile(U"theirs").status == ReadStatus::Read ? 0 : 1; });
    if (code == -1) GTEST_SKIP() << "cannot become nobody";
    EXPECT_EQ(code, 0);
}

TEST_F(HostFilesTest, ExistenceAndDirectoryTestsFollowTheScansRules)
{
    mkdir("dir", 0755);
    symlink("dir", "linkdir");
    symlink("nowhere", "dangling");
    // A dangling link exists as a name but is no directory, while a link to a directory counts as
    // one.
    EXPECT_TRUE(hostFileExists(U"dangling"));
    EXPECT_FALSE(hostIsDirectory(U"dangling"));
    EXPECT_TRUE(hostIsDirectory(U"linkdir"));
    EXPECT_FALSE(hostFileExists(U"missing"));
}

TEST_F(HostFilesTest, MakeWritableAddsOwnerWriteOnly)
{
    // Only the owner's write bit, 0200, is added: 0444 becomes 0644 and 0550 becomes 0750, with
    // group and others unchanged.
    writeBytes("ro", "x", 0444);
    writeBytes("rx", "x", 0550);
    hostMakeWritable(U"ro");
    hostMakeWritable(U"rx");
    hostMakeWritable(U"missing");
    struct stat st {};
    ASSERT_EQ(stat("ro", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ASSERT_EQ(stat("rx", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_FALSE(pathExists("missing"));
}

// Only the user's own links and root's are followed, so the target of any other keeps its
// mode: the directory owner's included, sticky directory or not.
TEST_F(HostFilesTest, MakeWritableFollowsNoPlantedLink)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give links away";
    struct Row { mode_t dirMode; uid_t linkOwner; mode_t after; };
    // Uid 1203 owns the directory, 1202 is a third party and 0 is the user running the test. Only
    // the rows with a link of 0 end at 0644.
    const std::vector<Row> rows = {{01777, 1202, 0444}, {01777, 0, 0644}, {01777, 1203, 0444},
                                   {0755, 1203, 0444}, {0755, 0, 0644}};
    mkdir("shared", 0755);
    ASSERT_EQ(chown("shared", 1203, 1203), 0);
    for (const Row& row : rows) {
        chmod("shared", row.dirMode);
        // Puts the mode back to 0444 for each row, since an earlier row may have made the target
        // writable.
        writeBytes("target", "x", 0444);
        unlink("shared/ro");
        // A link's target is resolved from the directory that holds the link, so ../target names
        // the file beside shared.
        ASSERT_EQ(symlink("../target", "shared/ro"), 0);
        ASSERT_EQ(lchown("shared/ro", row.linkOwner, row.linkOwner), 0);
        hostMakeWritable(U"shared/ro");
        struct stat st {};
        ASSERT_EQ(stat("target", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, row.after) << "link owner " << row.linkOwner << std::oct << " in " << row.dirMode;
    }
}

} // namespace
