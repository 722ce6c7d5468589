/*
 * Runs real programs and shell commands through the host functions and compares exit status, start
 * error and written files with tables of expected values. A command leaves its evidence in a file
 * such as out, which the test then reads back. Signal settings, working directory, terminal
 * callbacks and environment belong to the whole process, so the tests that change the first three
 * put them back, while the environment tests set their variables anew for each row.
 */
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include "host/host_environment.hpp"
#include "host/host_process.hpp"
#include "host_fixture.hpp"

namespace {

// A single quote cannot stand inside single quotes, so the quotes are closed, an escaped quote is
// added and they are opened again: it's turns into 'it'\''s'. The empty string needs '' or the
// shell would see no argument at all.
TEST(ShellQuote, QuotesAllButPlainNames)
{
    struct Row { std::string in; std::string out; };
    const std::vector<Row> rows = {
        {"/home/alice/notes.txt", "/home/alice/notes.txt"},
        {"a_b.c+d-e,f:g@h%i=j", "a_b.c+d-e,f:g@h%i=j"},
        {"", "''"},
        {"READ ME.TXT", "'READ ME.TXT'"},
        {"it's", "'it'\\''s'"},
        {"'", "''\\'''"},
        {"$(touch x)", "'$(touch x)'"},
        {"`id`", "'`id`'"},
        {"a\"b", "'a\"b'"},
        {"caf\xc3\xa9", "'caf\xc3\xa9'"},
        {"raw\xff", "'raw\xff'"},
        {"back\\slash", "'back\\slash'"},
        {"~user", "'~user'"},
        {"*.txt", "'*.txt'"},
    };
    for (const auto& row : rows) EXPECT_EQ(shellQuote(row.in), row.out) << row.in;
}

using RunShellCommandTest = HostDirTest;

// Each hostile name goes through the shell as one argument, byte for byte, and runs nothing.
TEST_F(RunShellCommandTest, QuotedNamesReachTheProgramUnchanged)
{
    const std::vector<std::string> names = {
        "plain.txt", "with blank", "it's", "$(touch PWNED)", "`touch PWNED`",
        "\"; touch PWNED; \"", "'; touch PWNED; '", "a\nb", "raw\xff\xfe", "", "-n",
        "back\\slash", "*", "$HOME", "x;touch PWNED", "tab\there",
    };
    for (const auto& name : names) {
        // The shell's > empties out before each run, so readBytes sees the current name alone. The
        // format comes first, which keeps the name -n from being taken as an option.
        const int status = runShellCommand("printf '%s\\n' " + shellQuote(name) + " > out");
        EXPECT_EQ(status, 0) << name;
        EXPECT_EQ(readBytes("out"), name + "\n") << name;
    }
    // One check after the loop is enough: the loop deletes nothing, so the file would still be
    // here.
    EXPECT_FALSE(pathExists("PWNED"));
}

std::string handoverLog;
void logRelease() { handoverLog += "release,"; }
void logReclaim() { handoverLog += "reclaim,"; }

TEST_F(RunShellCommandTest, TerminalIsHandedOverAroundEachProgram)
{
    struct Row { const char* what; std::function<int()> run; int status; };
    // A program ended by a signal reports 128 plus the signal's number: $$ is the shell's own
    // process ID, so SIGTERM, 15, gives 143. The missing program must bring the terminal back too,
    // though nothing ran.
    const std::vector<Row> rows = {
        {"exit 3", [] { return runShellCommand("exit 3"); }, 3},
        {"killed", [] { return runShellCommand("kill -TERM $$"); }, 128 + 15},
        {"/bin/true", [] { return runProgram("/bin/true").status; }, 0},
        {"missing", [] { return runProgram("/nonexistent/program").status; }, 127},
        {"true on $PATH", [] { return runProgram("true").status; }, 0},
    };
    setTerminalHandover(logRelease, logReclaim);
    for (const auto& row : rows) {
        handoverLog.clear();
        EXPECT_EQ(row.run(), row.status) << row.what;
        EXPECT_EQ(handoverLog, "release,reclaim,") << row.what;
    }
    setTerminalHandover(nullptr, nullptr);
    EXPECT_EQ(runShellCommand("exit 0"), 0);
}

// The child gets Ctrl-C back even though this program ignores it while waiting.
TEST_F(RunShellCommandTest, ChildHasTheDefaultInterruptHandling)
{
    // Were the interrupt still ignored in the child, kill would have no effect and the shell would
    // go on to exit 0; 130 shows that the signal ended it.
    EXPECT_EQ(runShellCommand("kill -INT $$; exit 0"), 128 + 2);
}

// Only a program that could not be started carries an errno; one that ran and ended with 127
// did start.
TEST_F(RunShellCommandTest, ProgramThatCannotStartIsToldApartFromExit127)
{
    writeBytes("exits127", "#!/bin/sh\nexit 127\n");
    chmod("exits127", 0755);
    writeBytes("plain", "#!/bin/sh\nexit 0\n");
    chmod("plain", 0644);
    mkdir("dir", 0755);
    struct Row { std::string program; int status; int startError; };
    // Five rows share status 127, so startError alone separates them: 0 for the script that ran,
    // ENOENT for a name that is not found, EACCES for a file without an execute bit or a
    // directory.
    const std::vector<Row> rows = {
        {root + "/exits127", 127, 0},
        {"/nonexistent/program", 127, ENOENT},
        {"no-such-program-on-path", 127, ENOENT},
        {root + "/plain", 127, EACCES},
        {root + "/dir", 127, EACCES},
        {"/bin/true", 0, 0},
    };
    for (const auto& row : rows) {
        const ProgramEnd end = runProgram(row.program);
        EXPECT_EQ(end.status, row.status) << row.program;
        EXPECT_EQ(end.startError, row.startError) << row.program;
    }
}

// Given a directory, a program starts there; this process stays where it is.
TEST_F(RunShellCommandTest, AProgramStartsInTheDirectoryItIsGiven)
{
    mkdir("table", 0755);
    mkdir("elsewhere", 0755);
    const HostDirectory table = hostOpenDirectory("table");
    ASSERT_TRUE(table.descriptor);
    ASSERT_EQ(chdir("elsewhere"), 0);
    // The shell itself opens the relative name here, so the file's place shows where it started.
    // pwd -P prints the path with links resolved, which table.path must equal.
    EXPECT_EQ(runShellCommand("pwd -P > here", table), 0);
    EXPECT_EQ(runProgram("/bin/true", table).status, 0);
    EXPECT_EQ(readBytes(table.path + "/here"), table.path + "\n");
    EXPECT_FALSE(pathExists("here"));
    EXPECT_EQ(hostOpenDirectory(".").path, table.path.substr(0, table.path.size() - 5) + "elsewhere");
    ASSERT_EQ(chdir(root.c_str()), 0);
}

// An outside program sees no signal ignored or blocked, whatever this program set: SigIgn and
// SigBlk of /proc/self/status are all zeros.
TEST_F(RunShellCommandTest, ChildStartsWithEverySignalAtItsDefault)
{
    struct sigaction ignore {}, oldPipe {}, oldHup {};
    ignore.sa_handler = SIG_IGN;
    // Ignored signals and the blocked mask survive fork and exec, so without a reset the child
    // would inherit them. Bit n-1 stands for signal n: with SIGHUP, 1, and SIGPIPE, 13, still
    // ignored, SigIgn would end in 1001.
    sigaction(SIGPIPE, &ignore, &oldPipe);
    sigaction(SIGHUP, &ignore, &oldHup);
    sigset_t blocked, oldMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigaddset(&blocked, SIGRTMIN + 3);
    sigprocmask(SIG_BLOCK, &blocked, &oldMask);
    const int status = runShellCommand("grep -E '^Sig(Ign|Blk)' /proc/self/status > out");
    sigprocmask(SIG_SETMASK, &oldMask, nullptr);
    sigaction(SIGPIPE, &oldPipe, nullptr);
    sigaction(SIGHUP, &oldHup, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readBytes("out"), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
}

struct EnvRow { std::vector<std::pair<const char*, const char*>> variables; std::string expected; };

// nullptr unsets, "" sets the variable empty.
void applyEnvironment(const EnvRow& row)
{
    for (const auto& [name, value] : row.variables) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
}

// An empty variable counts as unset, VISUAL wins over EDITOR, and a relative XDG_CONFIG_HOME such
// as rel is passed over in favour of .config under HOME.
TEST(StartValues, ComeFromTheEnvironment)
{
    struct Case { std::string (*get)(); EnvRow row; };
    const std::vector<Case> cases = {
        {defaultViewerProgram, {{{"PAGER", nullptr}}, "less"}},
        {defaultViewerProgram, {{{"PAGER", ""}}, "less"}},
        {defaultViewerProgram, {{{"PAGER", "most -s"}}, "most -s"}},
        {defaultEditorProgram, {{{"VISUAL", nullptr}, {"EDITOR", nullptr}}, "vi"}},
        {defaultEditorProgram, {{{"VISUAL", ""}, {"EDITOR", "nano"}}, "nano"}},
        {defaultEditorProgram, {{{"VISUAL", "emacs"}, {"EDITOR", "nano"}}, "emacs"}},
        {shellProgram, {{{"SHELL", nullptr}}, "/bin/sh"}},
        {shellProgram, {{{"SHELL", ""}}, "/bin/sh"}},
        {shellProgram, {{{"SHELL", "/bin/bash"}}, "/bin/bash"}},
        {iniFileLocation, {{{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/a"}}, "/cfg/talvo2/talvo2.ini"}},
        {iniFileLocation, {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/a"}}, "/home/a/.config/talvo2/talvo2.ini"}},
        {iniFileLocation, {{{"XDG_CONFIG_HOME", nullptr}, {"HOME", "/home/a"}}, "/home/a/.config/talvo2/talvo2.ini"}},
        {iniFileLocation, {{{"XDG_CONFIG_HOME", "rel"}, {"HOME", "/home/a"}}, "/home/a/.config/talvo2/talvo2.ini"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        applyEnvironment(cases[i].row);
        EXPECT_EQ(cases[i].get(), cases[i].row.expected) << "case " << i;
    }
}

using MakeParentDirectoriesTest = HostDirTest;

TEST_F(MakeParentDirectoriesTest, CreatesWhatIsMissingAndFailsOnAFile)
{
    writeBytes("file", "x");
    mkdir("have", 0755);
    struct Row { std::string path; bool ok; std::string dir; };
    // The last component is the file's own name; b.ini has no directory part, so the current
    // directory will do. A row fails when an earlier component is a plain file.
    const std::vector<Row> rows = {
        {root + "/cfg/talvo2/talvo2.ini", true, root + "/cfg/talvo2"},
        {root + "/have/talvo2.ini", true, root + "/have"},
        {"rel/a/b.ini", true, "rel/a"},
        {"b.ini", true, "."},
        {root + "/file/x/talvo2.ini", false, ""},
        {root + "/file/talvo2.ini", false, ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(makeParentDirectories(row.path), row.ok) << row.path;
        struct stat st {};
        if (row.ok) {
            EXPECT_TRUE(stat(row.dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << row.path;
        }
    }
    // cfg lies above the parent asked for, so this checks a directory made on the way: open to its
    // owner alone.
    struct stat st {};
    ASSERT_EQ(stat((root + "/cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

} // namespace
