// --mv, --cp and --rm against what mv, cp and rm -f do to the files, with the descriptions
// going along; and every fault leaves the old state or the new one.
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include "e2e/fault_fixture.hpp"
#include "e2e/shell_run.hpp"

namespace fs = std::filesystem;

namespace {

// Every file below a directory (DESCRIPT.ION aside) with its bytes; directories as "/".
std::map<std::string, std::string> filesBelow(const std::string& directory)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        // Paths are taken relative to the directory asked for, so two trees with different roots
        // compare equal: ours/a/x.txt and theirs/a/x.txt both get the key a/x.txt.
        const std::string relative = fs::relative(entry.path(), directory).string();
        // Coreutils know nothing of descriptions, so these files differ between the two trees
        // after a good move; the tests read them on their own.
        if (entry.path().filename() == "DESCRIPT.ION") continue;
        if (entry.is_directory()) {
            // An entry of its own keeps an empty directory in the comparison.
            files[relative] = "/";
            continue;
        }
        // A file that cannot be opened gives an empty string here, not an error.
        std::ifstream in(entry.path(), std::ios::binary);
        files[relative] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// Runs the program and coreutils on trees below the fixture's base, each started in the given
// directory, so both take the same relative operands.
class FileCommandsShell : public FaultTest {
protected:
    // a/x.txt "ex" with data after 0x04, a/y.txt "why", b/z.txt "zed", a/sub/in.txt "inside"
    void makeTree(const std::string& top)
    {
        fs::create_directories(at(top + "/a/sub"));
        fs::create_directories(at(top + "/b"));
        writeFile(top + "/a/x.txt", "x data");
        writeFile(top + "/a/y.txt", "y data");
        writeFile(top + "/b/z.txt", "z data");
        writeFile(top + "/a/sub/in.txt", "in data");
        // The description of sub stands in its parent's file, that of in.txt in sub's own: moving
        // sub must carry a line from a to b, while the inner file travels with the directory. The
        // escape \x04 ends before the O, which is no hex digit, so exactly one byte 0x04 is
        // written.
        writeFile(top + "/a/DESCRIPT.ION", "x.txt ex\x04OTHER\r\ny.txt why\r\nsub a directory\r\n");
        writeFile(top + "/b/DESCRIPT.ION", "z.txt zed\r\n");
        writeFile(top + "/a/sub/DESCRIPT.ION", "in.txt inside\r\n");
    }
    ShellOutcome talvo2(const std::string& directory, const std::vector<std::string>& args,
                        const std::vector<std::string>& env = {})
    {
        // The locale is fixed because a test below compares an error message, system text
        // included, word for word. A test's own variables follow these four.
        std::vector<std::string> all = {"HOME=" + home, "XDG_CONFIG_HOME=" + configHome, "PATH=/usr/bin:/bin",
                                        "LANG=C.UTF-8"};
        all.insert(all.end(), env.begin(), env.end());
        return runShell(at(directory), all, args);
    }
    int coreutils(const std::string& directory, const std::vector<std::string>& args)
    {
        // With && a failed cd gives a failing status and does not run the command in the wrong
        // place. The quoting holds for arguments without a single quote.
        std::string command = "cd '" + at(directory) + "' &&";
        for (const std::string& arg : args) command += " '" + arg + "'";
        const int status = std::system((command + " 2>/dev/null").c_str());
        // system() gives a wait status, not an exit code. A shell ended by a signal becomes -1,
        // which no exit code of 0 to 255 can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

}  // namespace

TEST_F(FileCommandsShell, FilesAsCoreutilsLeaveThemDescriptionsWithThem)
{
    struct Case {
        std::vector<std::string> ours;
        std::vector<std::string> theirs;
        std::string a, b, sub;   // the DESCRIPT.ION files after it ("<missing>" when gone)
    };
    const std::string a = "x.txt ex\x04OTHER\r\ny.txt why\r\nsub a directory\r\n", b = "z.txt zed\r\n",
                      sub = "in.txt inside\r\n";
    // A moved or copied description goes to the end of the target's file under its new name: y.txt
    // renamed to w.txt leaves its old place and follows sub. When the target already has a line,
    // that line is replaced where it stands, so "z.txt zed" turns into "z.txt ex" with the data
    // after 0x04 kept. Refused commands (a missing source, several sources onto one file, a
    // directory without -r) leave all three files as they were.
    const std::vector<Case> cases = {
        {{"--mv", "a/x.txt", "b"}, {"mv", "-f", "a/x.txt", "b"}, "y.txt why\r\nsub a directory\r\n",
         b + "x.txt ex\x04OTHER\r\n", sub},
        {{"--mv", "a/y.txt", "a/w.txt"}, {"mv", "-f", "a/y.txt", "a/w.txt"},
         "x.txt ex\x04OTHER\r\nsub a directory\r\nw.txt why\r\n", b, sub},
        {{"--mv", "a/x.txt", "b/z.txt"}, {"mv", "-f", "a/x.txt", "b/z.txt"}, "y.txt why\r\nsub a directory\r\n",
         "z.txt ex\x04OTHER\r\n", sub},
        {{"--mv", "a/x.txt", "a/y.txt", "b/"}, {"mv", "-f", "a/x.txt", "a/y.txt", "b/"}, "sub a directory\r\n",
         b + "x.txt ex\x04OTHER\r\ny.txt why\r\n", sub},
        {{"--mv", "a/sub", "b"}, {"mv", "-f", "a/sub", "b"}, "x.txt ex\x04OTHER\r\ny.txt why\r\n",
         b + "sub a directory\r\n", "<missing>"},
        {{"--mv", "a/gone", "b"}, {"mv", "-f", "a/gone", "b"}, a, b, sub},
        {{"--mv", "a/x.txt", "a/y.txt", "b/z.txt"}, {"mv", "-f", "a/x.txt", "a/y.txt", "b/z.txt"}, a, b, sub},
        {{"--cp", "a/x.txt", "b"}, {"cp", "-f", "a/x.txt", "b"}, a, b + "x.txt ex\x04OTHER\r\n", sub},
        {{"--cp", "a/y.txt", "b/z.txt"}, {"cp", "-f", "a/y.txt", "b/z.txt"}, a, "z.txt why\r\n", sub},
        {{"--cp", "a/sub", "b"}, {"cp", "-f", "a/sub", "b"}, a, b, sub},
        {{"--cp", "-r", "a/sub", "b/copy"}, {"cp", "-f", "-r", "a/sub", "b/copy"}, a,
         b + "copy a directory\r\n", sub},
        {{"--rm", "a/x.txt", "a/nothing"}, {"rm", "-f", "a/x.txt", "a/nothing"}, "y.txt why\r\nsub a directory\r\n",
         b, sub},
        {{"--rm", "a/sub"}, {"rm", "-f", "a/sub"}, a, b, sub},
        {{"--rm", "-r", "a/sub"}, {"rm", "-f", "-r", "a/sub"}, "x.txt ex\x04OTHER\r\ny.txt why\r\n", b, "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ours[0] + " " + c.ours[1] + " " + c.ours.back());
        // Each case changes its trees, so both are built anew; otherwise a case would start from
        // what the one before it left.
        fs::remove_all(at("ours"));
        fs::remove_all(at("theirs"));
        makeTree("ours");
        makeTree("theirs");
        const ShellOutcome ours = talvo2("ours", c.ours);
        // The expected status is not written down: whatever coreutils return on the twin tree is
        // the measure, failures included.
        EXPECT_EQ(ours.status, coreutils("theirs", c.theirs)) << ours.err;
        EXPECT_EQ(filesBelow(at("ours")), filesBelow(at("theirs")));
        EXPECT_EQ(readFile("ours/a/DESCRIPT.ION"), c.a);
        EXPECT_EQ(readFile("ours/b/DESCRIPT.ION"), c.b);
        const std::string subNow = exists("ours/a/sub") ? readFile("ours/a/sub/DESCRIPT.ION") : "<missing>";
        EXPECT_EQ(subNow, c.sub);
        if (ours.status != 0) {
            EXPECT_NE(ours.err.find("talvo2: "), std::string::npos) << ours.err;
        }
    }
    // Uses the tree the last case left. It still has a and b, and a/none was not made by any case,
    // so the source alone is what is missing.
    const ShellOutcome message = talvo2("ours", {"--mv", "a/none", "b/x"});
    EXPECT_EQ(message.err, "talvo2: cannot move 'a/none' to 'b/x': No such file or directory\n");
}

// Each DESCRIPT.ION keeps its own code page: the line is written in the target's.
TEST_F(FileCommandsShell, TheDescriptionIsWrittenInTheTargetsCodePage)
{
    makeDir("a");
    makeDir("b");
    writeFile("a/x.txt");
    writeFile("b/z.txt");
    // The mark at the start tells this file's encoding; the other has none and relies on --page.
    // The same letter is C3 A9 here and must arrive as the single byte E9.
    writeFile("a/DESCRIPT.ION", "\xEF\xBB\xBFx.txt caf\xC3\xA9\r\n");    // UTF-8 with its mark
    writeFile("b/DESCRIPT.ION", "z.txt na\xEFve\r\n");                    // CP1252
    const ShellOutcome moved = talvo2("", {"--mv", "--page", "1252", "a/x.txt", "b"});
    ASSERT_EQ(moved.status, 0) << moved.err;
    EXPECT_EQ(readFile("b/DESCRIPT.ION"), "z.txt na\xEFve\r\nx.txt caf\xE9\r\n");
    // The only description has left, so the file itself goes too, rather than staying behind empty
    // or with just its mark.
    EXPECT_EQ(readFile("a/DESCRIPT.ION"), "<missing>");
}

TEST_F(FileCommandsShell, AMoveToAnotherFileSystemCopiesThenRemoves)
{
    // rename() does not work between two mounts, so two separate ones force the copy and the
    // removal.
    if (!mountTmpfs("one", "size=1m") || !mountTmpfs("two", "size=1m")) GTEST_SKIP() << "cannot mount a tmpfs here";
    writeFile("one/x.txt", "data");
    writeFile("one/DESCRIPT.ION", "x.txt travels\r\n");
    const ShellOutcome moved = talvo2("", {"--mv", "one/x.txt", "two"});
    ASSERT_EQ(moved.status, 0) << moved.err;
    EXPECT_FALSE(exists("one/x.txt"));
    EXPECT_EQ(readFile("two/x.txt"), "data");
    EXPECT_EQ(readFile("two/DESCRIPT.ION"), "x.txt travels\r\n");
    EXPECT_EQ(readFile("one/DESCRIPT.ION"), "<missing>");
}

// A fault at any step leaves the bytes of every file as they were.
TEST_F(FileCommandsShell, AFailedStepLeavesEveryFileAsItWas)
{
    // Root passes over permission bits, and the first two faults would then have no effect. A root
    // run therefore starts the program as user 1201 through setpriv.
    const bool root = geteuid() == 0;
    if (root && access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs setpriv";
    // The other user must be able to pass through the base directory to reach the tree.
    ASSERT_EQ(chmod(base.c_str(), 0777), 0);
    struct Case {
        const char* what;
        std::function<void()> fault;
        bool needsMount;
    };
    // In the full case 60 KiB of the 64 KiB are taken, so at most 4 KiB remain for a file of 40
    // KiB. Being on its own mount, it also fails in the middle of a copy and not at a rename.
    const std::vector<Case> cases = {
        {"the target directory is read-only", [&] { chmod(at("t/b").c_str(), 0555); }, false},
        {"its DESCRIPT.ION cannot be read", [&] { chmod(at("t/b/DESCRIPT.ION").c_str(), 0); }, false},
        {"the target file system is full", [&] { writeFile("t/b/fill", std::string(60 * 1024, 'f')); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mounted case stands last in the table, so no later round has to delete a tree with a
        // mount in it.
        fs::remove_all(at("t"));
        fs::create_directories(at("t/a"));
        if (c.needsMount && !mountTmpfs("t/b", "size=64k,mode=0777")) GTEST_SKIP() << "cannot mount a tmpfs here";
        fs::create_directories(at("t/b"));
        writeFile("t/a/big", std::string(40 * 1024, 'x'));
        writeFile("t/a/DESCRIPT.ION", "big large\r\n");
        writeFile("t/b/DESCRIPT.ION", "other kept\r\n");
        // The tree goes to the user the program runs as; otherwise the move could fail for want of
        // rights in a and not by the fault being tested. Without root the call changes nothing,
        // and the files belong to the caller already.
        for (const char* p : {"t", "t/a", "t/b", "t/a/big", "t/a/DESCRIPT.ION", "t/b/DESCRIPT.ION"})
            if (exists(p)) chown(at(p).c_str(), 1201, 1201);
        c.fault();
        // Taken after the fault, so that the filler file counts as part of the old state.
        const auto beforeA = filesBelow(at("t/a")), beforeB = filesBelow(at("t/b"));
        // As a user the permissions hold for, not root.
        std::string command = "cd '" + at("t") + "' && HOME='" + home + "' XDG_CONFIG_HOME='" + configHome +
                              "' LANG=C.UTF-8 " + (root ? "/usr/bin/setpriv --reuid=1201 --regid=1201 --clear-groups " : "") +
                              TALVO2_BINARY " --mv a/big b 2>/dev/null";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
        EXPECT_EQ(filesBelow(at("t/a")), beforeA);
        EXPECT_EQ(filesBelow(at("t/b")), beforeB);
        EXPECT_EQ(readHostFile(at("t/a/DESCRIPT.ION")), "big large\r\n");
        // The rights come back before the read, since a file with mode 0 is closed to an ordinary
        // user, and before the next round deletes the tree.
        chmod(at("t/b/DESCRIPT.ION").c_str(), 0644);
        chmod(at("t/b").c_str(), 0755);
        EXPECT_EQ(readHostFile(at("t/b/DESCRIPT.ION")), "other kept\r\n");
    }
}

// Killed before any step of the move, the file is where it was or where it went, and has its
// description where it is; SIGTERM held at a step waits for the last one.
TEST_F(FileCommandsShell, ASignalBetweenStepsLosesNoDescription)
{
    // Each round kills one step later on a fresh tree. Once the step number is beyond the last
    // call the run ends with status 0, and the loop stops.
    for (int step = 1; step <= 12; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        fs::remove_all(at("k"));
        fs::create_directories(at("k/a"));
        fs::create_directories(at("k/b"));
        writeFile("k/a/x.txt", "x");
        writeFile("k/a/DESCRIPT.ION", "x.txt mine\r\n");
        const ShellOutcome run = talvo2("k", {"--mv", "a/x.txt", "b"},
                                        {"LD_PRELOAD=" SYNC_CALLS_LOG_LIBRARY, "SYNC_CALLS_LOG=" + at("log"),
                                         "SYNC_CALLS_KILL_AT=" + std::to_string(step)});
        const bool moved = exists("k/b/x.txt");
        // Exactly one of the two places may hold the file: both or neither fails.
        EXPECT_NE(moved, exists("k/a/x.txt"));
        // After a kill only the side holding the file is checked, as the other may still have its
        // old line. A completed run must have cleaned up the source as well.
        const std::string there = readFile(moved ? "k/b/DESCRIPT.ION" : "k/a/DESCRIPT.ION");
        EXPECT_EQ(there, "x.txt mine\r\n");
        if (run.status == 0) {
            EXPECT_EQ(readFile("k/a/DESCRIPT.ION"), "<missing>");
            break;
        }
    }
}

// An operand that fails inside its directory (a DESCRIPT.ION that is no plain file) leaves the
// next operands' paths where the command started: DST is still the directory.
TEST_F(FileCommandsShell, AFailedOperandLeavesTheNextOnesRelativeToTheStart)
{
    makeTree("m");
    fs::create_directories(at("m/s"));
    writeFile("m/s/in.txt", "in data");
    // Opening a FIFO for reading normally waits for a writer, and there is none, so a program that
    // simply opened it would hang.
    ASSERT_EQ(mkfifo(at("m/s/DESCRIPT.ION").c_str(), 0644), 0);
    // The failing operand stands between two good ones: x.txt shows the work before it is kept,
    // y.txt that the relative paths still hold after it.
    const ShellOutcome moved = talvo2("m", {"--mv", "a/x.txt", "s/in.txt", "a/y.txt", "b"});
    EXPECT_EQ(moved.status, 1);
    EXPECT_NE(moved.err.find("cannot move 's/in.txt' to 'b/in.txt'"), std::string::npos) << moved.err;
    EXPECT_EQ(moved.err.find("a/y.txt"), std::string::npos) << moved.err;
    EXPECT_TRUE(exists("m/s/in.txt"));
    EXPECT_EQ(readFile("m/b/y.txt"), "y data");
    EXPECT_EQ(readFile("m/b/DESCRIPT.ION"), "z.txt zed\r\nx.txt ex\x04OTHER\r\ny.txt why\r\n");
    EXPECT_EQ(readFile("m/a/DESCRIPT.ION"), "sub a directory\r\n");
}

// Another program adds a line to the target's DESCRIPT.ION while the move saves it: the move
// reads it again, and both that line and the moved description are there.
TEST_F(FileCommandsShell, AnotherProgramsLineDuringTheMoveIsKept)
{
    makeTree("c");
    // The doubled backslashes leave \r\n for the shell's printf to turn into the line end.
    const std::string theirs = "printf 'q.txt theirs\\r\\n' >> '" + at("c/b/DESCRIPT.ION") + "'";
    const char* asan = std::getenv("ASAN_OPTIONS");
    // AddressSanitizer stops a program when another library is preloaded ahead of its runtime,
    // unless this check is off. Options already set are kept: "a=1" becomes
    // "a=1:verify_asan_link_order=0", while unset or empty gives the option alone, without a
    // colon.
    const std::string asanOptions = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
    const ShellOutcome moved = talvo2("c", {"--mv", "a/x.txt", "b"},
                                      {"LD_PRELOAD=" SYNC_CALLS_LOG_LIBRARY, "SYNC_CALLS_DURING_FLUSH=" + theirs,
                                       "ASAN_OPTIONS=" + asanOptions});
    ASSERT_EQ(moved.status, 0) << moved.err;
    EXPECT_EQ(readFile("c/b/x.txt"), "x data");
    // The order shows the second read: q.txt stands before x.txt because the moved line was added
    // to the file as the other program had left it.
    EXPECT_EQ(readFile("c/b/DESCRIPT.ION"), "z.txt zed\r\nq.txt theirs\r\nx.txt ex\x04OTHER\r\n");
    EXPECT_EQ(readFile("c/a/DESCRIPT.ION"), "y.txt why\r\nsub a directory\r\n");
}

// Each directory of an operand is listed once, for its description and its save alike, in a
// move within one directory as across two.
TEST_F(FileCommandsShell, EachDirectoryIsListedOncePerOperand)
{
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
    // The directories expected in the log for each command; a rename within a has one, although
    // source and target both need it.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> listed;
    } cases[] = {
        {{"--mv", "a/x.txt", "b"}, {"a", "b"}},
        {{"--mv", "a/y.txt", "a/w.txt"}, {"a"}},
        {{"--cp", "a/x.txt", "b/x2.txt"}, {"a", "b"}},
        {{"--rm", "a/y.txt"}, {"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        fs::remove_all(at("o"));
        makeTree("o");
        const std::string log = at("open-calls.log");
        // The log starts empty for each case, so listings by an earlier one cannot add to the
        // count.
        fs::remove(log);
        const ShellOutcome run = talvo2("o", c.args, {"LD_PRELOAD=" OPEN_CALLS_LOG_LIBRARY, "OPEN_CALLS_LOG=" + log,
                                                      "ASAN_OPTIONS=" + asanOptions});
        ASSERT_EQ(run.status, 0) << run.err;
        std::ifstream in(log);
        const std::string calls{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (const std::string& directory : c.listed) {
            // The line end belongs to the search text, so a listing of o/a/sub does not count as
            // one of o/a.
            const std::string line = "list " + at("o/" + directory) + "\n";
            size_t count = 0;
            // A match counts only at the start of the log or right after a line end; the same text
            // at the tail of a longer line is passed over.
            for (size_t p = calls.find(line); p != std::string::npos; p = calls.find(line, p + 1))
                count += p == 0 || calls[p - 1] == '\n';
            EXPECT_EQ(count, 1u) << directory << "\n" << calls;
        }
    }
}
