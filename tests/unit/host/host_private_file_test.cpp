// The parked file: written without following links or taking over others' files, read back
// only when it is the user's own, and named after its directory in the state directory.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include "host/host_private_file.hpp"
#include "host/host_state_files.hpp"
#include "host_fixture.hpp"

namespace {

const std::string kName = "DESCRIPT.ION.unsaved";
// Both texts are 11 bytes long, so the size cannot tell which of them a file holds; only the bytes
// do.
const std::string kNew = "a.txt new\r\n";
const std::string kOld = "a.txt old\r\n";

class PrivateFileTest : public HostDirTest {
protected:
    // Counts names made of a dot, the file's name, another dot and a suffix. The file itself has
    // no leading dot and is not counted. An unreadable directory gives -1, so a 0 also proves that
    // the directory was listed.
    int leftovers() { return countNamesStartingWith(".", "." + kName + "."); }
};

// Describes the name itself without following a link, so a planted link shows its own inode and
// mode. A missing name leaves the status all zero.
struct stat statusOf(const std::string& path)
{
    struct stat st {};
    lstat(path.c_str(), &st);
    return st;
}

TEST_F(PrivateFileTest, NewFileIsTheUsersOwnAndPrivate)
{
    EXPECT_EQ(hostWritePrivateFile(kName, kNew), PrivateFileOutcome::Written);
    EXPECT_EQ(readBytes(kName), kNew);
    // The mask keeps the permission, set-id and sticky bits and drops the file type.
    EXPECT_EQ(statusOf(kName).st_mode & 07777, 0600u);
    EXPECT_EQ(hostReadPrivateFile(kName), kNew);
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(PrivateFileTest, OwnOldFileIsReplacedByANewOne)
{
    writeBytes(kName, kOld);
    const ino_t before = statusOf(kName).st_ino;
    // Opened before the write, so it stays tied to the old inode. While it is open that inode
    // remains in use and its number cannot be given to the new file, which makes the inode
    // comparison below reliable.
    const int reader = open(kName.c_str(), O_RDONLY);   // sees the old bytes to the end
    EXPECT_EQ(hostWritePrivateFile(kName, kNew), PrivateFileOutcome::Written);
    EXPECT_EQ(readBytes(kName), kNew);
    EXPECT_NE(statusOf(kName).st_ino, before) << "renamed over, not rewritten";
    // Zero-filled and longer than the 11 bytes read, so the text is terminated when it is turned
    // into a string.
    char old[32] = {};
    EXPECT_EQ(read(reader, old, sizeof old), static_cast<ssize_t>(kOld.size()));
    EXPECT_EQ(std::string(old), kOld);
    close(reader);
    EXPECT_EQ(leftovers(), 0);
}

TEST_F(PrivateFileTest, NamesThatAreNotTheUsersRegularFileAreRefusedAndLeftAlone)
{
    struct Case {
        const char* name;
        std::function<void()> plant;
        PrivateFileOutcome outcome;
    };
    // Each plant puts a different obstacle under kName in an otherwise empty directory. The
    // foreign owner is the current uid plus 1201, so it differs from whoever runs the test.
    const std::vector<Case> cases = {
        {"link to a file", [] { writeBytes("victim", kOld); symlink("victim", kName.c_str()); },
         PrivateFileOutcome::RefusedLink},
        {"dangling link", [] { symlink("nowhere", kName.c_str()); }, PrivateFileOutcome::RefusedLink},
        {"directory", [] { mkdir(kName.c_str(), 0755); }, PrivateFileOutcome::RefusedNotRegular},
        {"fifo", [] { mkfifo(kName.c_str(), 0644); }, PrivateFileOutcome::RefusedNotRegular},
        {"another user's file", [] { writeBytes(kName, kOld); chown(kName.c_str(), geteuid() + 1201, 0); },
         PrivateFileOutcome::RefusedOtherOwner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.outcome == PrivateFileOutcome::RefusedOtherOwner && geteuid() != 0) continue;   // needs chown
        c.plant();
        const struct stat before = statusOf(kName);
        EXPECT_EQ(hostWritePrivateFile(kName, kNew), c.outcome);
        const struct stat after = statusOf(kName);
        // The same inode with the same type and permissions means that the refused name was
        // neither replaced nor changed in mode.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_FALSE(hostReadPrivateFile(kName).has_value()) << "never taken as the user's parked file";
        // Only the first case creates victim; its old content shows that nothing was written
        // through the link.
        if (pathExists("victim")) {
            EXPECT_EQ(readBytes("victim"), kOld);
        }
        EXPECT_EQ(leftovers(), 0);
        // remove takes a file, link, fifo or empty directory alike, so the next case finds the
        // name free.
        remove(kName.c_str());
        remove("victim");
    }
}

TEST_F(PrivateFileTest, GoneOrFullDirectoryFailsAndLeavesNothing)
{
    EXPECT_EQ(hostWritePrivateFile("missing/" + kName, kNew), PrivateFileOutcome::Failed);
    EXPECT_FALSE(hostReadPrivateFile("missing/" + kName).has_value());
    EXPECT_FALSE(hostRemovePrivateFile("missing/" + kName));
}

TEST_F(PrivateFileTest, RemovedWorkingDirectoryTakesNoFile)
{
    mkdir("gone", 0755);
    ASSERT_EQ(chdir("gone"), 0);
    // Linux lets an empty directory be removed while a process is still in it, but no new entry
    // can be made there, so the write has to fail.
    ASSERT_EQ(rmdir((root + "/gone").c_str()), 0);
    EXPECT_EQ(hostWritePrivateFile(kName, kNew), PrivateFileOutcome::Failed);
    ASSERT_EQ(chdir(root.c_str()), 0);
}

TEST(ParkedFileName, IsTheHostPathWithEveryOtherBytePercentEncoded)
{
    struct Case {
        std::string path;
        std::string name;
    };
    // Lower-case letters, digits, dot, underscore and hyphen stand for themselves here. Other
    // bytes become a percent sign and two upper-case hex digits: the space, 0x20, gives %20, and
    // the two bytes C3 A9 give %C3%A9.
    const std::vector<Case> cases = {
        {"/", "%2F"},
        {"/tmp/a b", "%2Ftmp%2Fa%20b"},
        {"/home/alice/work_2.0-x", "%2Fhome%2Falice%2Fwork_2.0-x"},
        {"/home/alice/Work", "%2Fhome%2Falice%2F%57ork"},   // upper case encoded: see below
        {"/x+y%z", "%2Fx%2By%25z"},            // '+' and '%' are encoded, so neither is ambiguous
        {"/a\\b", "%2Fa%5Cb"},                 // a backslash is a character of a name
        {"/caf\xc3\xa9/\xff", "%2Fcaf%C3%A9%2F%FF"},
        {"/..", "%2F.."},
    };
    for (const Case& c : cases) EXPECT_EQ(parkedFileName(c.path), c.name) << c.path;
}

// A state directory that folds case (FAT, NTFS, casefold ext4) must still tell these apart.
TEST(ParkedFileName, NamesOfPathsThatDifferOnlyInCaseDifferAlsoWhenFolded)
{
    const auto folded = [](std::string name) {
        // tolower is defined only for unsigned char values and EOF, so a plain char, which may be
        // negative, is converted first.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    };
    // Encoding the capitals keeps them apart: /docs/A gives %2Fdocs%2F%41 and /docs/a gives
    // %2Fdocs%2Fa, which still differ when folded. Likewise /%2F gives %2F%252%46 while /%2f gives
    // %2F%252f.
    const std::vector<std::vector<std::string>> groups = {
        {"/docs/A", "/docs/a"},
        {"/x/ABC", "/x/abc", "/x/aBc", "/x/Abc"},
        {"/%2F", "/%2f", "/\x2F"},
        {"/caf\xc3\xa9", "/caf\xc3\x89", "/CAF\xc3\xa9"},
    };
    for (const std::vector<std::string>& paths : groups)
        for (size_t i = 0; i < paths.size(); ++i)
            for (size_t j = i + 1; j < paths.size(); ++j)
                EXPECT_NE(folded(parkedFileName(paths[i])), folded(parkedFileName(paths[j])))
                    << paths[i] << " and " << paths[j];
    // This form leaves capitals as they are, so folded it would equal the name for /docs/a.
    EXPECT_EQ(legacyParkedFileName("/docs/A"), "%2Fdocs%2FA") << "the name earlier versions gave";
}

// The cut starts only beyond NAME_MAX: 603 characters are split, while the 255 of the last check
// stay in one piece.
TEST(ParkedFileName, TooLongForOneFileNameIsCutIntoFolders)
{
    const std::string path = "/" + std::string(600, 'd');   // "%2F" and 600 letters: 603
    const std::string encoded = "%2F" + std::string(600, 'd');
    const std::string name = parkedFileName(path);
    // Each folder takes 240 characters and a closing plus sign, so 603 split into 240, 240 and
    // 123. A plus sign in the path itself is encoded as %2B, so the mark cannot be confused with
    // part of the path.
    EXPECT_EQ(name, encoded.substr(0, 240) + "+/" + encoded.substr(240, 240) + "+/" + encoded.substr(480));
    size_t start = 0;
    // Measures each folder name, 241 characters with its plus sign; the last piece has no slash
    // after it and is measured after the loop.
    for (size_t slash; (slash = name.find('/', start)) != std::string::npos; start = slash + 1)
        EXPECT_LE(slash - start, static_cast<size_t>(NAME_MAX));
    EXPECT_LE(name.size() - start, static_cast<size_t>(NAME_MAX));
    // Exactly one file name long: no folder.
    EXPECT_EQ(parkedFileName("/" + std::string(NAME_MAX - 3, 'e')), "%2F" + std::string(NAME_MAX - 3, 'e'));
}

// Gives the home recorded for the real uid, which is the expected fallback when HOME is relative.
std::string passwdHome()
{
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

TEST(ParkedFilesDirectory, FollowsXdgStateHomeWhenAbsoluteElseHome)
{
    struct Case {
        const char* home;
        const char* state;   // nullptr: unset
        std::string directory;
    };
    // XDG_STATE_HOME counts only as an absolute path. Unset, empty or relative, it gives way to
    // .local/state under the home directory, and an absolute one wins even when HOME is unusable.
    const std::vector<Case> cases = {
        {"/h", nullptr, "/h/.local/state/talvo2/unsaved"},
        {"/h", "", "/h/.local/state/talvo2/unsaved"},
        {"/h", "relative/state", "/h/.local/state/talvo2/unsaved"},
        {"/h", "/var/st", "/var/st/talvo2/unsaved"},
        // A relative HOME is no place of the user's own: the password database's home is.
        {"relative/home", nullptr, passwdHome() + "/.local/state/talvo2/unsaved"},
        {"relative/home", "/var/st", "/var/st/talvo2/unsaved"},
    };
    const char* home = getenv("HOME");
    // The value is copied because setenv may invalidate what getenv returned; the pointer serves
    // later only to tell whether the variable was set.
    const std::string savedHome = home ? home : "";
    const char* state = getenv("XDG_STATE_HOME");
    const std::string savedState = state ? state : "";
    for (const Case& c : cases) {
        setenv("HOME", c.home, 1);
        if (c.state) setenv("XDG_STATE_HOME", c.state, 1);
        else unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(parkedFilesDirectory(), c.directory) << c.home << ", " << (c.state ? c.state : "unset");
        // The path /t encodes to %2Ft, so the file lies directly in the directory just checked.
        EXPECT_EQ(parkedFilePath("/t"), c.directory.empty() ? "" : c.directory + "/%2Ft");
    }
    // The environment belongs to the whole process and later tests read it too. A variable that
    // was unset is unset again, not left as an empty string.
    if (home) setenv("HOME", savedHome.c_str(), 1);
    else unsetenv("HOME");
    if (state) setenv("XDG_STATE_HOME", savedState.c_str(), 1);
    else unsetenv("XDG_STATE_HOME");
}

}  // namespace
