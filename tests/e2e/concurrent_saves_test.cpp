// Saves that are not alone: other talvo2 processes saving the same DESCRIPT.ION at once, and
// another program changing it while a save is under way. The preloaded library runs the
// other program's change inside the save's flush of its temporary file:
//
//   SYNC_CALLS_DURING_FLUSH='printf "b.txt theirs\r\n" >> DESCRIPT.ION'
//   talvo2 --set a.txt mine      # read, written, flushed (the line appended), looked at again
#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include "e2e/fault_fixture.hpp"

namespace {

constexpr uid_t kUser = 65534;
const std::string kChangedQuestion =
    "WARNING: DESCRIPT.ION was changed by another program. Merge the edits? (Yes/No)";

std::string shellQuoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class ConcurrentSaves : public FaultTest {
protected:
    // A sanitizer runtime accepts the preloaded library only with this.
    static std::string asanOptions()
    {
        const char* asan = std::getenv("ASAN_OPTIONS");
        return std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
    }

    // The change another program makes during the save's flush, run in the save's directory.
    std::vector<std::string> duringFlush(const std::string& command) const
    {
        return {"LD_PRELOAD=" SYNC_CALLS_LOG_LIBRARY, "SYNC_CALLS_DURING_FLUSH=" + command, "ASAN_OPTIONS=" + asanOptions()};
    }

    // script through /bin/sh in root (as user when not 0) with TALVO2 naming the program and
    // env besides the tree's HOME; its exit status, with what it said on stderr in err.
    int runShell(const std::string& script, uid_t user = 0, const std::vector<std::string>& env = {})
    {
        std::string line = "cd " + shellQuoted(root) + " && env -i HOME=" + shellQuoted(home) +
                           " XDG_CONFIG_HOME=" + shellQuoted(configHome) + " PATH=/usr/bin:/bin LANG=C.UTF-8 TALVO2=" +
                           shellQuoted(TALVO2_BINARY);
        for (const std::string& e : env) line += " " + shellQuoted(e);
        if (user != 0) {
            const std::string id = std::to_string(user);
            line += " /usr/bin/setpriv --reuid=" + id + " --regid=" + id + " --clear-groups";
        }
        line += " /bin/sh -c " + shellQuoted(script) + " 2>" + shellQuoted(records + "/stderr");
        const int status = std::system(line.c_str());
        err = readHostFile(records + "/stderr");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void ownTree(const std::string& dir, uid_t user)
    {
        ASSERT_EQ(chmod(base.c_str(), 0755), 0);   // the tree must be reachable for the user
        for (const std::string& name : namesIn(dir)) ASSERT_EQ(lchown(at(dir + "/" + name).c_str(), user, user), 0);
        ASSERT_EQ(lchown(at(dir).c_str(), user, user), 0);
    }

    static bool canDropPrivileges() { return geteuid() == 0 && access("/usr/bin/setpriv", X_OK) == 0; }

    std::string err;
};

// The users a case runs as: root, and an unprivileged user where setpriv can make one.
std::vector<uid_t> users(bool canDrop)
{
    if (canDrop) return {0, kUser};
    return {0};
}

}  // namespace

// Fifty --set at a time over a hundred files of one directory: every description is there.
TEST_F(ConcurrentSaves, ParallelSetsKeepEveryDescription)
{
    for (uid_t user : users(canDropPrivileges())) {
        SCOPED_TRACE(user == 0 ? "as root" : "as an unprivileged user");
        const std::string dir = "many" + std::to_string(user);
        makeDir(dir);
        for (int i = 0; i < 100; ++i) writeFile(dir + "/f" + std::to_string(i) + ".txt");
        writeFile(dir + "/DESCRIPT.ION", "f0.txt first\r\n");
        if (user != 0) ownTree(dir, user);
        const int status = runShell("cd " + dir + " && seq 0 99 | xargs -P 50 -I{} \"$TALVO2\" --set f{}.txt \"text {}\"",
                                    user);
        EXPECT_EQ(status, 0) << err;
        const std::string file = readFile(dir + "/DESCRIPT.ION");
        int kept = 0;
        for (int i = 0; i < 100; ++i) {
            const std::string n = std::to_string(i);
            if (file.find("f" + n + ".txt text " + n + "\r\n") != std::string::npos) ++kept;
        }
        EXPECT_EQ(kept, 100) << file;
        EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 100) << file;
    }
}

// A line another program appends while --set waits in its flush: the save sees it before the
// rename, reads again and keeps both texts; --prune does the same. A program that changes the
// file at every save leaves it to that program, and the option says so.
TEST_F(ConcurrentSaves, ShellOptionsReadAgainWhenTheFileChangesDuringTheSave)
{
    const std::string kOld = "a.txt kept\r\nc.txt old\r\n";   // c.txt is not there
    const std::string theirs = "b.txt theirs\\r\\n";   // as printf reads it
    struct Case {
        const char* what;
        std::string script;
        bool everyFlush;
        int status;
        std::string file;        // DESCRIPT.ION afterwards
        std::string errorHas;    // on stderr
    };
    const std::vector<Case> cases = {
        {"--set", "cd d && \"$TALVO2\" --set a.txt mine", false, 0, "a.txt mine\r\nc.txt old\r\nb.txt theirs\r\n", ""},
        {"--prune", "\"$TALVO2\" --prune d", false, 0, "a.txt kept\r\nb.txt theirs\r\n", ""},
        {"a change at every save", "\"$TALVO2\" --set d/a.txt mine", true, 1, kOld + repeat("b.txt theirs\r\n", 5),
         "talvo2: d/DESCRIPT.ION was changed by another program during each of 5 tries: not set"},
    };
    for (uid_t user : users(canDropPrivileges())) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (user == 0 ? " as root" : " as an unprivileged user"));
            makeDir("d");
            writeFile("d/a.txt");
            writeFile("d/b.txt");
            writeFile("d/DESCRIPT.ION", kOld);
            if (user != 0) ownTree("d", user);
            std::vector<std::string> env = duringFlush("printf '" + theirs + "' >> DESCRIPT.ION");
            if (c.everyFlush) env.push_back("SYNC_CALLS_DURING_EVERY_FLUSH=1");
            EXPECT_EQ(runShell(c.script, user, env), c.status) << err;
            EXPECT_EQ(readFile("d/DESCRIPT.ION"), c.file);
            if (!c.errorHas.empty()) {
                EXPECT_NE(err.find(c.errorHas), std::string::npos) << err;
            }
            EXPECT_EQ(namesIn("d"), (std::vector<std::string>{"DESCRIPT.ION", "a.txt", "b.txt"}))
                << "no temporary file left";
            ASSERT_EQ(system(("rm -rf " + shellQuoted(at("d"))).c_str()), 0);
        }
    }
}

// A line another program appends while F2's save waits in its flush: the save sees it before
// the rename and asks the merge question; Y keeps both.
TEST_F(ConcurrentSaves, EditorAsksWhenTheFileChangesDuringTheSave)
{
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    writeFile("d/DESCRIPT.ION", "a.txt old\r\n");
    auto t = start({.directory = "d", .env = duringFlush("printf 'b.txt theirs\\r\\n' >> DESCRIPT.ION")});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down>new <F2>");     // a.txt: "new old"; saved, and b.txt's line comes meanwhile
    ASSERT_TRUE(waitForBottom(*t, kChangedQuestion));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt old\r\nb.txt theirs\r\n") << "nothing replaced yet";
    t->type("y");                  // merged and saved
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the modified mark gone"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt new old\r\nb.txt theirs\r\n");
    EXPECT_TRUE(t->waitForRowText(3, "theirs"));
    EXPECT_EQ(namesIn("d"), (std::vector<std::string>{"DESCRIPT.ION", "a.txt", "b.txt"}));
    quitWithoutSaving(*t);
    expectCleanEnd(*t, 0);
}

// Another program rewrites the file in place with the same size and puts its time back: the
// content tells, so F2 asks the merge question instead of copying b.txt's line by position
// from the new bytes (which would give "xt three").
// Rewritten in place to as many bytes, its times set back: inode, size and mtime as before.
testing::AssertionResult rewriteKeepingTimes(const std::string& path, const std::string& bytes)
{
    struct stat before {};
    if (stat(path.c_str(), &before) != 0) return testing::AssertionFailure() << path << " missing";
    if (static_cast<size_t>(before.st_size) != bytes.size()) return testing::AssertionFailure() << "not the same size";
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) return testing::AssertionFailure() << "cannot open " << path;
    const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    const timespec times[2] = {before.st_atim, before.st_mtim};
    const bool timed = futimens(fd, times) == 0;
    close(fd);
    struct stat after {};
    if (!written || !timed || stat(path.c_str(), &after) != 0) return testing::AssertionFailure() << "rewrite failed";
    if (after.st_ino != before.st_ino || after.st_mtim.tv_nsec != before.st_mtim.tv_nsec)
        return testing::AssertionFailure() << "inode or time differ";
    return testing::AssertionSuccess();
}

TEST_F(ConcurrentSaves, SameSizeAndTimeChangeIsSeenByItsContent)
{
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    writeFile("d/DESCRIPT.ION", "a.txt one\r\nb.txt two\r\n");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    ASSERT_TRUE(t->waitForRowText(3, "two"));

    const std::string theirs = "a.txt 1\r\nb.txt three\r\n";   // 22 bytes, as before
    ASSERT_TRUE(rewriteKeepingTimes(at("d/DESCRIPT.ION"), theirs));
    t->type("<Down>mine <F2>");    // a.txt: "mine one"
    ASSERT_TRUE(waitForBottom(*t, kChangedQuestion));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), theirs) << "nothing replaced yet";
    t->type("y");                  // merged: this session's a.txt, their b.txt
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the modified mark gone"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt mine one\r\nb.txt three\r\n");
    quitWithoutSaving(*t);
    expectCleanEnd(*t, 0);
}

// The same rewrite during the save's flush, after the copy was checked: only the change time
// still tells.
TEST_F(ConcurrentSaves, SameSizeAndTimeChangeDuringTheSaveIsSeen)
{
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    writeFile("d/DESCRIPT.ION", "a.txt one\r\nb.txt two\r\n");
    const std::string sameSizeSameTimes =
        "cp -p DESCRIPT.ION ../times && printf 'a.txt 1\\r\\nb.txt three\\r\\n' > DESCRIPT.ION && "
        "touch -r ../times DESCRIPT.ION";
    auto t = start({.directory = "d", .env = duringFlush(sameSizeSameTimes)});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down>mine <F2>");    // a.txt: "mine one"; their same-size text comes meanwhile
    ASSERT_TRUE(waitForBottom(*t, kChangedQuestion));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt 1\r\nb.txt three\r\n") << "nothing replaced";
    t->type("y");
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the modified mark gone"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt mine one\r\nb.txt three\r\n");
    quitWithoutSaving(*t);
    expectCleanEnd(*t, 0);
}

// A save that leaves no line removes the file: not when another program's text came meanwhile.
TEST_F(ConcurrentSaves, SameSizeAndTimeChangeStopsTheRemoval)
{
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    writeFile("d/DESCRIPT.ION", "a.txt one\r\n");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    ASSERT_TRUE(t->waitForRowText(2, "one"));
    ASSERT_TRUE(rewriteKeepingTimes(at("d/DESCRIPT.ION"), "b.txt two\r\n"));
    t->type("<Down><Alt-y><F2>");  // a.txt cleared: nothing left to describe, as far as this session knows
    ASSERT_TRUE(waitForBottom(*t, kChangedQuestion));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "b.txt two\r\n") << "not removed";
    t->type("y");
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the modified mark gone"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "b.txt two\r\n");
    quitWithoutSaving(*t);
    expectCleanEnd(*t, 0);
}
