/*
 * Checks that the identity returned with a file's bytes equals the one later asked for by name
 * just as long as the file stays unchanged. One table starts each row from the same file, applies
 * a change and compares the two identities; the other tests cover names with no plain file behind
 * them and symbolic links. Names are relative because the fixture makes a fresh temporary
 * directory current before each test.
 */
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include "host/host_file_identity.hpp"
#include "host/host_files.hpp"
#include "host_fixture.hpp"

namespace {

using HostFileIdentityTest = HostDirTest;

// A fixed last-write time, so a change of bytes alone (same second, same nanosecond) is seen.
void setWriteTime(const std::string& path, long nanoseconds)
{
    // The first entry is the access time, the second the write time; only the nanoseconds of the
    // second vary.
    const timespec times[2] = {{1000000000, 0}, {1000000000, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST_F(HostFileIdentityTest, ReadGivesTheIdentityThatTheNameHasUntilTheFileChanges)
{
    struct Row { const char* what; std::function<void()> change; bool same; };
    const std::vector<Row> rows = {
        {"nothing done", [] {}, true},
        {"same bytes, same time", [] { writeBytes("f", "one\r\n"); setWriteTime("f", 7); }, true},
        {"only the time", [] { setWriteTime("f", 8); }, false},
        {"a line more, same time", [] { writeBytes("f", "one\r\ntwo\r\n"); setWriteTime("f", 7); }, false},
        {"same size, same time, another file renamed over it",
         [] { writeBytes("g", "one\r\n"); setWriteTime("g", 7); ASSERT_EQ(rename("g", "f"), 0); }, false},
        {"removed", [] { unlink("f"); }, false},
        {"a directory in its place", [] { unlink("f"); mkdir("f", 0755); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Clears a directory that a row may have left as f, which writeBytes could not open. On a
        // plain file or no file it fails harmlessly, so the rows may stand in any order.
        rmdir("f");
        writeBytes("f", "one\r\n");
        setWriteTime("f", 7);
        const HostFileRead read = hostReadFile(U"f");
        ASSERT_EQ(read.status, ReadStatus::Read);
        EXPECT_TRUE(read.identity.present);
        EXPECT_EQ(read.identity.size, 5u);
        // Seconds times 10^9 plus the 7 nanoseconds set above.
        EXPECT_EQ(read.identity.mtimeNs, 1000000000LL * 1000000000 + 7);
        row.change();
        // In the rename row size and time are equal, so something else must tell the files apart.
        EXPECT_EQ(hostFileIdentity(U"f") == read.identity, row.same);
    }
}

TEST_F(HostFileIdentityTest, NoFileIsOneIdentityAndAnyFileIsAnother)
{
    symlink("nowhere", "dangling");
    mkdir("dir", 0755);
    writeBytes("empty", "");
    struct Row { Text name; bool present; };
    const std::vector<Row> rows = {
        {U"missing", false},
        {U"dangling", false},   // a save creates its target
        {U"dir", false},
        {U"empty", true},       // appeared, even with no bytes
    };
    for (const Row& row : rows) {
        const std::string name(row.name.begin(), row.name.end());
        const FileIdentity identity = hostFileIdentity(row.name);
        EXPECT_EQ(identity.present, row.present) << name;
        // The empty file also has size 0, yet must differ from the default identity.
        EXPECT_EQ(identity == FileIdentity{}, !row.present) << name;
        EXPECT_EQ(hostReadFile(row.name).identity, identity) << name;
    }
}

TEST_F(HostFileIdentityTest, LinkHasItsTargetsIdentity)
{
    writeBytes("target", "x");
    symlink("target", "link");
    const int fd = open("target", O_RDONLY);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(fstat(fd, &st), 0);
    // Taken from an open descriptor of the target, to compare with the lookups by the link's name.
    const FileIdentity opened = fileIdentityOfStatus(st);
    close(fd);
    EXPECT_EQ(hostFileIdentity(U"link"), opened);
    EXPECT_EQ(hostReadFile(U"link").identity, opened);
}

}  // namespace
