/*
 * Checks the translation between the program's paths, with backslashes and an optional C:, and
 * host paths, and how the current directory is reported and changed. Two kinds of text are kept
 * apart: in a typed path a backslash separates, while in the name of a directory entry it is an
 * ordinary character. Each test starts in its own temporary directory, and the results are
 * compared with what the kernel itself gives as the working directory.
 */
#include <sys/stat.h>
#include <unistd.h>
#include "host/host_files.hpp"
#include "host/host_paths.hpp"
#include "host_fixture.hpp"
#include "text/utf8_codec.hpp"

namespace {

std::string workingDirectory()
{
    char buffer[4096];
    // getcwd fails in a directory that has been removed, and the marker makes that state something
    // a test can expect.
    return getcwd(buffer, sizeof buffer) ? buffer : "<none>";
}

// "/tmp/x/y" in the program's form: "tmp\x\y".
Text programForm(const std::string& hostPath)
{
    // Needs an absolute path, as the first character is dropped without being looked at.
    Text text = bytesText(hostPath.substr(1));
    for (auto& c : text)
        if (c == U'/') c = U'\\';
    return text;
}

using HostPathsTest = HostDirTest;

TEST_F(HostPathsTest, OnlyDriveCExists)
{
    uint32_t drive = 0, map = 0;
    hostQueryCurrentDisk(drive, map);
    // Drives count from 1, so C is 3, and the map has one bit for each drive starting with A at
    // bit 0: 1 << 2 is 4.
    EXPECT_EQ(drive, 3u);
    EXPECT_EQ(map, 4u);
}

TEST_F(HostPathsTest, CurrentDirectoryInProgramForm)
{
    // The byte 0xff never occurs in UTF-8, so this name shows whether raw bytes survive the way
    // through Text.
    const std::string raw = "d\xff";
    mkdir(raw.c_str(), 0755);
    ASSERT_EQ(chdir(raw.c_str()), 0);
    EXPECT_EQ(encodeUtf8Lossless(hostQueryCurrentDir(3)), encodeUtf8Lossless(programForm(root + "/" + raw)));
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(hostQueryCurrentDir(3), U"");
}

// Asking where we are must not move us: a save would then write into the ancestor.
TEST_F(HostPathsTest, RemovedWorkingDirectoryIsReportedAndNotLeft)
{
    mkdir("a", 0755);
    mkdir("a/b", 0755);
    mkdir("a/b/c", 0755);
    ASSERT_EQ(chdir("a/b/c"), 0);
    EXPECT_EQ(hostQueryCurrentDir(3), programForm(root + "/a/b/c"));
    // Removed by absolute path and innermost first, since rmdir takes only empty directories. The
    // process stays inside the removed c.
    ASSERT_EQ(rmdir((root + "/a/b/c").c_str()), 0);
    ASSERT_EQ(rmdir((root + "/a/b").c_str()), 0);
    // The kernel has no path for this directory any more, yet the answers stay what they were
    // before the removal.
    EXPECT_EQ(hostQueryCurrentDir(3), programForm(root + "/a/b/c"));
    EXPECT_EQ(hostCurrentDirBytes(), root + "/a/b/c");
    EXPECT_EQ(hostEntryPath(U"x"), root + "/a/b/c/x");
    EXPECT_EQ(workingDirectory(), "<none>");

    // Only a move asked for goes up, to the nearest directory that still exists.
    for (const HostDirTarget& target : {hostRereadTarget(), hostEntryTarget(U"..")}) {
        EXPECT_EQ(target.path, root + "/a");
        EXPECT_EQ(target.error, PcError::NoError);
    }
    // Working out a target does not move the process; only the explicit call below does.
    EXPECT_EQ(workingDirectory(), "<none>");
    ASSERT_TRUE(hostSetCurrentDirBytes(hostRereadTarget().path));
    EXPECT_EQ(workingDirectory(), root + "/a");
}

TEST_F(HostPathsTest, SetCurrentDirAcceptsBothSeparatorsAndTheDrive)
{
    mkdir("x", 0755);
    mkdir("x/y", 0755);
    const Text base = U"\\" + programForm(root);
    struct Row { Text path; std::string expected; bool ok; };
    // Each row starts where the one before it ended, so the order matters: ..\.. climbs from x/y
    // back to root. A bare C: and a failed change both leave the directory as it was, and a
    // doubled leading backslash reads as one.
    const std::vector<Row> rows = {
        {base + U"\\x", root + "/x", true},
        {U"C:" + base + U"\\x\\y", root + "/x/y", true},
        {U"c:" + base + U"/x/y", root + "/x/y", true},
        {U"\\\\" + base.substr(1) + U"\\x", root + "/x", true},
        {U"y", root + "/x/y", true},                 // relative to the previous row's x
        {U"..\\..", root, true},
        {U"x/y", root + "/x/y", true},
        {U"C:", root + "/x/y", true},
        {U"missing", root + "/x/y", false},
        {U"\\", "/", true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(hostSetCurrentDir(row.path), row.ok) << encodeUtf8Lossless(row.path);
        EXPECT_EQ(workingDirectory(), row.expected) << encodeUtf8Lossless(row.path);
    }
}

TEST_F(HostPathsTest, ProgramPathsBecomeHostPaths)
{
    struct Row { Text path; std::string expected; };
    // The drive is dropped and backslashes become slashes. In the last row 0xDCE9 stands for the
    // raw byte 0xE9, which comes out unchanged instead of being encoded as UTF-8.
    const std::vector<Row> rows = {
        {U"C:\\home\\alice\\x", "/home/alice/x"},
        {U"\\home\\x", "/home/x"},
        {U"C:\\", "/"},
        {U"docs/old", "docs/old"},
        {U"name", "name"},
        {U"\\\\tmp", "/tmp"},
        {Text(U"caf") + char32_t(0xDCE9), "caf\xe9"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(hostPathBytes(row.path), row.expected) << encodeUtf8Lossless(row.path);
}

// A backslash in a host name is a character of that name, not a separator.
TEST_F(HostPathsTest, NamesWithBackslashesAreNeverReadAsPaths)
{
    mkdir("d", 0755);
    mkdir("d/sub", 0755);
    writeBytes("victim.txt", "v");
    writeBytes("d/sub/x", "x");
    // Read as paths from inside d, these two names would lead to victim.txt and d/sub/x, so those
    // files are there to be hit by mistake and must survive.
    writeBytes("d/..\\victim.txt", "1");
    writeBytes("d/sub\\x", "2");
    ASSERT_EQ(chdir("d"), 0);
    for (const Text name : {U"..\\victim.txt", U"sub\\x"}) {
        EXPECT_EQ(hostEntryPath(name), root + "/d/" + encodeUtf8Lossless(name));
        EXPECT_EQ(hostDelete(name), PcError::NoError) << encodeUtf8Lossless(name);
        EXPECT_FALSE(pathExists(root + "/d/" + encodeUtf8Lossless(name)));
    }
    EXPECT_TRUE(pathExists(root + "/victim.txt"));
    EXPECT_TRUE(pathExists(root + "/d/sub/x"));
}

TEST_F(HostPathsTest, WorkingDirectoryWithABackslashKeepsItsBytes)
{
    mkdir("a", 0755);
    // a/b is the wrong answer lying ready, should the backslash in a\b be taken for a separator.
    mkdir("a/b", 0755);
    mkdir("a\\b", 0755);
    ASSERT_TRUE(hostSetCurrentDirBytes("a\\b"));
    EXPECT_EQ(workingDirectory(), root + "/a\\b");
    EXPECT_EQ(hostCurrentDirBytes(), root + "/a\\b");
    EXPECT_EQ(hostEntryPath(U"f"), root + "/a\\b/f");
    EXPECT_EQ(hostCurrentDirName(), U"a\\b");
    // One step up from a\b is root; a name split at the backslash would give a instead.
    ASSERT_TRUE(hostSetCurrentDirBytes(hostEntryTarget(U"..").path));
    EXPECT_EQ(workingDirectory(), root);
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(hostCurrentDirName(), U"");
    EXPECT_EQ(hostEntryPath(U"f"), "/f");
}

TEST_F(HostPathsTest, EntryTargetsAreTheEntrysOwnBytesAndListable)
{
    mkdir("a", 0755);
    mkdir("a/b", 0755);
    mkdir("a\\b", 0755);
    mkdir("locked", 0111);
    writeBytes("file", "x");
    struct Row { Text name; std::string path; PcError error; };
    const std::vector<Row> rows = {
        {U"a", "a", PcError::NoError},
        {U"a\\b", "a\\b", PcError::PathNotFound},   // refused, not redirected to a/b
        {U"missing", "missing", PcError::PathNotFound},
        {U"file", "file", PcError::PathNotFound},
        {U"..", "..", PcError::NoError},
    };
    for (const Row& row : rows) {
        const HostDirTarget target = hostEntryTarget(row.name);
        // The path holds the entry's own bytes even when an error comes with it.
        EXPECT_EQ(target.path, row.path) << encodeUtf8Lossless(row.name);
        EXPECT_EQ(target.error, row.error) << encodeUtf8Lossless(row.name);
    }
    // Root lists every directory; an unprivileged user cannot list one of mode 0111.
    const int code = runAsNobody([] { return pcErrorNumber(hostEntryTarget(U"locked").error); });
    if (code == -1) GTEST_SKIP() << "cannot become nobody";
    // 5 is the number of AccessDenied, carried back as the child's exit status.
    EXPECT_EQ(code, 5);
    EXPECT_EQ(workingDirectory(), root);
}

} // namespace
