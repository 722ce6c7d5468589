/*
 * Checks how the program's idea of where it is follows the process's own directory.
 * changeDirectory() and refreshCurrentPath() update the globals currentDirectory and displayPath,
 * the first with backslashes and no drive, the second with "C:" in front and shortened when long.
 * entryHostPath() goes the other way and builds the host's path for a name from that state, so the
 * tests change directory first and then compare the globals.
 */
#include <unistd.h>
#include "directory_fixture.hpp"
#include "state/current_path.hpp"

namespace {

using CurrentPathTest = DirectoryTest;

TEST_F(CurrentPathTest, DisplayPathIsShortenedPastSixtyEightCharacters)
{
    const Text sixtyEight = U"\\" + Text(67, U'a');
    // 1 + 30 + 1 + 5 + 32 = 69 characters, one over the limit. The first 31 and the last 32 are
    // kept and the six between them give way to "[...]", so with "C:" the result has 2 + 31 + 5 +
    // 32 = 70.
    const Text sixtyNine = U"\\" + Text(30, U'a') + U"b" + Text(5, U'm') + Text(32, U'z');
    struct Row { Text directory; Text shown; };
    const std::vector<Row> rows = {
        {U"\\", U"C:\\"},
        {U"\\docs\\old", U"C:\\docs\\old"},
        {sixtyEight, U"C:" + sixtyEight},
        {sixtyNine, U"C:\\" + Text(30, U'a') + U"[...]" + Text(32, U'z')},
    };
    for (const Row& row : rows) EXPECT_EQ(makeDisplayPath(3, row.directory), row.shown) << utf8(row.directory);
    EXPECT_EQ(makeDisplayPath(3, sixtyNine).size(), 70u);
}

TEST_F(CurrentPathTest, RootIsOneBackslash)
{
    ASSERT_EQ(chdir("/"), 0);
    refreshCurrentPath();
    EXPECT_EQ(currentDirectory, U"\\");
    EXPECT_EQ(displayPath, U"C:\\");
    // The root already ends in a slash, and the name must not get a second one.
    EXPECT_EQ(entryHostPath(U"x"), "/x");
}

TEST_F(CurrentPathTest, ChangeDirectoryTakesDoubledBackslashesAndRelativePaths)
{
    makeDir("a/b");
    makeDir("c");
    const Text start = currentDirectory;

    changeDirectory(3, U"a\\b");
    EXPECT_EQ(currentDirectory, start + U"\\a\\b");
    // start begins with a backslash itself, so this path begins with two.
    changeDirectory(3, U"\\" + start + U"\\c");
    EXPECT_EQ(currentDirectory, start + U"\\c");
    // A change that fails leaves both the directory and the path on display as they were.
    changeDirectory(3, U"missing");
    EXPECT_EQ(currentDirectory, start + U"\\c");
    EXPECT_EQ(displayPath, U"C:" + start + U"\\c");
}

TEST_F(CurrentPathTest, DriveLettersAndEntryPaths)
{
    struct Row { char32_t letter; int drive; };
    for (const Row& row : std::vector<Row>{{U'c', 3}, {U'C', 3}, {U'D', -1}, {U'a', -1}, {U'1', -1}})
        EXPECT_EQ(driveNumberFromLetter(row.letter), row.drive) << static_cast<char>(row.letter);
    // A backslash in a host name is part of the name.
    writeFile("a\\b", "x");
    EXPECT_EQ(entryHostPath(U"a\\b"), tempDir + "/a\\b");
}

// F3, F4, F8 and F2 all refresh where we are; none of them may move us out of a removed
// directory, or the save would land in its parent.
TEST_F(CurrentPathTest, RefreshInARemovedDirectoryStaysThere)
{
    makeDir("gone");
    changeToTarget(HostDirTarget{tempDir + "/gone"});
    const Text inside = currentDirectory;
    ASSERT_EQ(rmdir((tempDir + "/gone").c_str()), 0);
    refreshCurrentPath();
    EXPECT_EQ(currentDirectory, inside);
    EXPECT_EQ(entryHostPath(U"x"), tempDir + "/gone/x");
    char buffer[4096];
    // getcwd() fails in a directory that has been removed. Had the refresh moved the process to
    // the parent, this call would succeed.
    EXPECT_EQ(getcwd(buffer, sizeof buffer), nullptr);
}

} // namespace
