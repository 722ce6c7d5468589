// What a save leaves where it cannot simply rename a new file over the old one: a directory
// that takes no new file, a rename the file system refuses, a file with several links, and a
// process killed or signalled half way. The preloaded sync_calls_log counts the save's
// system calls and kills or stops talvo2 at the one a case names.
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include "e2e/fault_fixture.hpp"
#include "e2e/headless_run.hpp"

namespace {

// c.txt has no description, but the old file's last bytes would give it one if they were
// read after the new, shorter content: "c.txt sea" is their last line.
const std::string kOld = "a.txt old\r\nb.txt zz c.txt sea\r\n";
const std::string kNew = "b.txt zz c.txt sea\r\n";
// What --get a.txt b.txt c.txt prints for each.
const std::string kOldDescriptions = "old\nzz c.txt sea\n\n";
const std::string kNewDescriptions = "\nzz c.txt sea\n\n";

class InPlaceSave : public FaultTest {
protected:
    // dir as a medium of the kind holding a.txt, b.txt, c.txt and DESCRIPT.ION (kOld); with
    // refuse, nobody may write the file but may not add one to dir. False with the reason in
    // mountFailure.
    bool medium(const std::string& kind, const std::string& dir, bool refuse)
    {
        // A run as nobody reaches the tree and writes its log.
        chmod(base.c_str(), 0755);
        chmod(records.c_str(), 0777);
        if (!mountMedium(dir, kind, "size=4m")) return false;
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) writeFile(dir + "/" + name);
        writeFile(dir + "/DESCRIPT.ION", kOld);
        if (refuse) {
            setMode(dir + "/DESCRIPT.ION", 0666);
            setMode(dir, 0555);
        }
        return true;
    }

    int run(const std::string& dir, std::vector<std::string> args, std::vector<std::string> env = {},
            bool nobody = true, std::string* err = nullptr)
    {
        int status = -1;
        HeadlessRun r = runHeadless({.args = std::move(args), .directory = at(dir), .env = std::move(env),
                                     .wrapper = nobody ? asNobody() : std::vector<std::string>{}},
                                    records, status);
        if (err) *err = r.err;
        return status;
    }

    std::string descriptions(const std::string& dir)
    {
        int status = -1;
        HeadlessRun r = runHeadless({.args = {"--get", "a.txt", "b.txt", "c.txt"}, .directory = at(dir)}, records,
                                    status);
        return r.out;
    }

    // The steps (system calls the library counts) of a save that is let run to its end.
    int stepsOfOneSave(const std::string& dir)
    {
        unlink((records + "/sync-calls.log").c_str());
        EXPECT_EQ(run(dir, {"--set", "a.txt", ""}, syncCallsEnv(records)), 0);
        std::istringstream log(readHostFile(records + "/sync-calls.log"));
        int steps = 0;
        for (std::string line; std::getline(log, line);) ++steps;
        return steps;
    }
};

const char* const kMedia[] = {"tmpfs", "ext4", "btrfs"};

}  // namespace

// Killed before each step of the rewrite in place, the file reads as the old descriptions or
// the new ones, never a mix (c.txt described by the old file's tail), and the next save
// leaves the plain new content: no record, no copy of the old bytes.
TEST_F(InPlaceSave, KilledAtAnyStepLeavesTheOldOrTheNewDescriptions)
{
    for (const char* kind : kMedia) {
        SCOPED_TRACE(kind);
        const std::string dir = std::string("m-") + kind;
        if (!medium(kind, dir, true)) {
            std::printf("skipping %s: %s\n", kind, mountFailure.c_str());
            continue;
        }
        const int steps = stepsOfOneSave(dir);
        ASSERT_EQ(readFile(dir + "/DESCRIPT.ION"), kNew);
        ASSERT_GE(steps, 2) << readHostFile(records + "/sync-calls.log");
        for (int step = 1; step <= steps; ++step) {
            SCOPED_TRACE("killed before step " + std::to_string(step));
            writeFile(dir + "/DESCRIPT.ION", kOld);
            const std::vector<std::string> names = namesIn(dir);
            EXPECT_EQ(run(dir, {"--set", "a.txt", ""}, syncCallsEnv(records, {"SYNC_CALLS_KILL_AT=" +
                                                                               std::to_string(step)})),
                      128 + SIGKILL);
            const std::string read = descriptions(dir);
            EXPECT_TRUE(read == kOldDescriptions || read == kNewDescriptions) << testing::PrintToString(read);
            EXPECT_EQ(namesIn(dir), names);
            std::string err;
            EXPECT_EQ(run(dir, {"--set", "b.txt", "yy"}, {}, true, &err), 0) << err;
            const std::string aLine = read == kOldDescriptions ? "a.txt old\r\n" : "";
            EXPECT_EQ(readFile(dir + "/DESCRIPT.ION"), aLine + "b.txt yy\r\n");
        }
    }
}

// A file system that takes no rename over an existing name (as some FUSE ones answer EPERM)
// gets the new content in place, and the new file beside it is gone.
TEST_F(InPlaceSave, RefusedRenameRewritesInPlace)
{
    makeDir("d");
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) writeFile(std::string("d/") + name);
    writeFile("d/DESCRIPT.ION", kOld);
    struct stat before {};
    ASSERT_EQ(stat(at("d/DESCRIPT.ION").c_str(), &before), 0);
    std::string err;
    EXPECT_EQ(run("d", {"--set", "a.txt", ""}, syncCallsEnv(records, {"SYNC_CALLS_FAIL=rename"}), false, &err), 0)
        << err;
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), kNew);
    struct stat after {};
    ASSERT_EQ(stat(at("d/DESCRIPT.ION").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "rewritten in place";
    EXPECT_EQ(namesIn("d"), (std::vector<std::string>{"DESCRIPT.ION", "a.txt", "b.txt", "c.txt"}));
}

// A DESCRIPT.ION with a second link stays one file: both names show the new content.
TEST_F(InPlaceSave, HardLinksStayOneFile)
{
    for (const char* kind : kMedia) {
        SCOPED_TRACE(kind);
        const std::string dir = std::string("m-") + kind;
        if (!medium(kind, dir, false)) {
            std::printf("skipping %s: %s\n", kind, mountFailure.c_str());
            continue;
        }
        makeDir(dir + "/other");
        ASSERT_EQ(link(at(dir + "/DESCRIPT.ION").c_str(), at(dir + "/other/copy.ion").c_str()), 0);
        std::string err;
        EXPECT_EQ(run(dir, {"--set", "a.txt", ""}, {}, false, &err), 0) << err;
        EXPECT_EQ(readFile(dir + "/DESCRIPT.ION"), kNew);
        EXPECT_EQ(readFile(dir + "/other/copy.ion"), kNew);
        struct stat st {};
        ASSERT_EQ(stat(at(dir + "/DESCRIPT.ION").c_str(), &st), 0);
        EXPECT_EQ(st.st_nlink, 2u);
    }
}

// kill -9, SIGTERM or SIGXFSZ (a file size limit) while --set writes its new file leave no
// .DESCRIPT.ION.XXXXXX beside the old one, which keeps its bytes. Where the file system
// makes no unnamed file (FUSE FAT), SIGTERM still leaves none.
TEST_F(InPlaceSave, SignalsDuringSetLeaveNoTemporaryFile)
{
    struct Medium { const char* kind; bool unnamedFiles; };
    for (const Medium& medium : {Medium{"tmpfs", true}, Medium{"fusefat", false}}) {
        SCOPED_TRACE(medium.kind);
        const std::string dir = std::string("m-") + medium.kind;
        if (!this->medium(medium.kind, dir, false)) {
            std::printf("skipping %s: %s\n", medium.kind, mountFailure.c_str());
            continue;
        }
        const std::string old = kOld + repeat("x.txt " + std::string(60, 'x') + "\r\n", 64);
        struct Row { const char* what; int status; };
        for (const Row& row : {Row{"SIGKILL", 128 + SIGKILL}, Row{"SIGTERM", 128 + SIGTERM}, Row{"SIGXFSZ", 1}}) {
            // FUSE FAT names every new file, and its writes are not held to the size limit.
            if (!medium.unnamedFiles && row.status != 128 + SIGTERM) continue;
            SCOPED_TRACE(row.what);
            // A file made anew: FUSE FAT fails rewrites of its own through O_TRUNC.
            removeFile(dir + "/DESCRIPT.ION");
            writeFile(dir + "/DESCRIPT.ION", old);
            const std::vector<std::string> names = namesIn(dir);
            HeadlessOptions options{.args = {"--set", "a.txt", "new"}, .directory = at(dir)};
            if (row.status == 128 + SIGKILL) options.env = syncCallsEnv(records, {"SYNC_CALLS_KILL_AT=1"});
            if (row.status == 128 + SIGTERM) options.env = syncCallsEnv(records, {"SYNC_CALLS_STOP_AT=1"});
            if (row.status == 1) options.shellBefore = "ulimit -f 4";   // 2 KiB; the new file needs 4
            HeadlessRun r = startHeadless(options, records);
            if (row.status == 128 + SIGTERM) {
                ASSERT_TRUE(waitUntilStopped(r)) << "it stopped at its first write";
                kill(r.pid, SIGTERM);
                kill(r.pid, SIGCONT);
            }
            EXPECT_EQ(finishHeadless(r), row.status) << r.err;
            EXPECT_EQ(namesIn(dir), names);
            EXPECT_TRUE(readFile(dir + "/DESCRIPT.ION") == old);
        }
    }
}
