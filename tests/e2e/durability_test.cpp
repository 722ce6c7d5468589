// F2 puts the descriptions on disk before it says so: talvo2 runs with a preloaded library
// that logs its writes, fsyncs and renames (SYNC_CALLS_LOG), and the log shows the order.
//
//   write  <dir>/.DESCRIPT.ION.XXXXXX   # the new content, in a temporary file beside the old
//   fsync  <dir>/.DESCRIPT.ION.XXXXXX   # on disk before it takes the name
//   rename <dir>/.DESCRIPT.ION.XXXXXX <dir>/DESCRIPT.ION
//   fsync  <dir>                        # the new name on disk too
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>
#include "e2e/fault_fixture.hpp"

namespace {

struct SyncCall {
    std::string call;   // write, fsync, fdatasync, rename
    std::string path;
    std::string target = {};   // a rename's new name
};

bool isFlush(const SyncCall& c) { return c.call == "fsync" || c.call == "fdatasync"; }

std::string parentOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

// Lines of "call path [target]"; the test's paths hold no blank.
std::vector<SyncCall> parseLog(const std::string& text) {
    std::vector<SyncCall> calls;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        SyncCall c;
        fields >> c.call >> c.path >> c.target;
        calls.push_back(c);
    }
    return calls;
}

// Every call of the log, one per line, for a failure message.
std::string listed(const std::vector<SyncCall>& calls) {
    std::string text;
    for (const SyncCall& c : calls) text += "\n  " + c.call + " " + c.path + (c.target.empty() ? "" : " " + c.target);
    return text;
}

// The first call at or after from that passes the test; -1 when none does.
int findCall(const std::vector<SyncCall>& calls, const std::function<bool(const SyncCall&)>& test, int from = 0) {
    for (int i = from; i < static_cast<int>(calls.size()); ++i)
        if (test(calls[i])) return i;
    return -1;
}

// The last call before `before` that passes the test; -1 when none does.
int findLastBefore(const std::vector<SyncCall>& calls, const std::function<bool(const SyncCall&)>& test,
                   int before) {
    for (int i = before - 1; i >= 0; --i)
        if (test(calls[i])) return i;
    return -1;
}

class Durability : public FaultTest {
protected:
    std::string logPath() const { return records + "/sync-calls.log"; }

    // talvo2 in dir with the logging library preloaded (flushes failing when asked); a
    // sanitizer runtime accepts it there.
    std::unique_ptr<PtyTerminal> startLogged(const std::string& dir, bool flushesFail = false) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asanOptions = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                                        "verify_asan_link_order=0";
        return start({.directory = dir,
                      .env = {"LD_PRELOAD=" SYNC_CALLS_LOG_LIBRARY, "SYNC_CALLS_LOG=" + logPath(),
                              "ASAN_OPTIONS=" + asanOptions, flushesFail ? "SYNC_CALLS_FAIL=fsync" : "SYNC_CALLS_FAIL"}});
    }

    // dir as a tmpfs holding a.txt and DESCRIPT.ION ("a.txt old") and no free inode, so a save
    // there can make no temporary file. False when it cannot be mounted; rc says why.
    bool mediumWithoutInodes(const std::string& dir, int& rc) {
        if ((rc = tryMountTmpfs(dir, "size=1m,nr_inodes=16")) != 0) return false;
        writeFile(dir + "/a.txt");
        writeFile(dir + "/DESCRIPT.ION", "a.txt old\r\n");
        for (int i = 0;; ++i) {   // empty files: an inode each until none is left
            const int fd = open(at(dir + "/z" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0) return true;
            close(fd);
        }
    }

    // Describes a.txt (the row below ".."), saves with F2 and waits until the mark is gone.
    void describeAndSave(PtyTerminal& t) {
        ASSERT_TRUE(waitForList(t));
        t.type("<Down>new ");
        ASSERT_TRUE(t.waitUntil([&] { return modifiedMark(t); }, 5000, "the edit's mark"));
        unlink(logPath().c_str());   // the save's calls only
        t.type("<F2>");
        ASSERT_TRUE(t.waitUntil([&] { return !modifiedMark(t); }, 5000, "the save"));
    }

    std::vector<SyncCall> loggedCalls() const { return parseLog(readHostFile(logPath())); }
};

struct RenameCase {
    const char* what;
    std::string dir;                    // made with an empty a.txt; talvo2 starts there
    std::function<void()> prepare;      // the rest of the case's files
    std::string saved;                  // the file the save replaces, below root
    std::string bytes;                  // its bytes afterwards
};

}  // namespace

// Written in full, flushed, renamed, and the directory flushed: in that order.
TEST_F(Durability, SaveFlushesTheNewFileBeforeTheRenameAndTheDirectoryAfter) {
    const std::vector<RenameCase> cases = {
        {"existing file", "d1", [this] { writeFile("d1/DESCRIPT.ION", "a.txt old\r\n"); }, "d1/DESCRIPT.ION",
         "a.txt new old\r\n"},
        {"no file before", "d2", [] {}, "d2/DESCRIPT.ION", "a.txt new\r\n"},
        {"symbolic link, written through to its target", "d3",
         [this] {
             makeDir("store");
             writeFile("store/notes", "a.txt old\r\n");
             ASSERT_EQ(symlink("../store/notes", at("d3/DESCRIPT.ION").c_str()), 0);
         },
         "store/notes", "a.txt new old\r\n"},
    };
    for (const RenameCase& c : cases) {
        SCOPED_TRACE(c.what);
        makeDir(c.dir);
        writeFile(c.dir + "/a.txt");
        c.prepare();
        auto t = startLogged(c.dir);
        describeAndSave(*t);
        EXPECT_EQ(readFile(c.saved), c.bytes);

        const std::vector<SyncCall> calls = loggedCalls();
        const std::string target = at(c.saved), dir = parentOf(target);
        const int renamed = findCall(calls, [&](const SyncCall& s) { return s.call == "rename" && s.target == target; });
        ASSERT_GE(renamed, 0) << "no rename over " << target << listed(calls);
        const std::string temporary = calls[renamed].path;
        EXPECT_EQ(parentOf(temporary), dir) << "the temporary file is beside the one it replaces";
        const int written = findLastBefore(calls, [&](const SyncCall& s) { return s.call == "write" && s.path == temporary; },
                                           renamed);
        ASSERT_GE(written, 0) << "no write to " << temporary << listed(calls);
        EXPECT_GE(findLastBefore(calls, [&](const SyncCall& s) { return isFlush(s) && s.path == temporary; }, renamed),
                  written + 1) << "the temporary file is flushed after its last write, before the rename" << listed(calls);
        EXPECT_GE(findCall(calls, [&](const SyncCall& s) { return isFlush(s) && s.path == dir; }, renamed + 1), 0)
            << "the directory is flushed after the rename" << listed(calls);

        quitWithoutSaving(*t);
        expectCleanEnd(*t, 0);
    }
}

// A medium with no free inode takes no temporary file: the old file is rewritten in place and
// flushed after its last write.
TEST_F(Durability, InPlaceRewriteIsFlushedAfterItsLastWrite) {
    if (int rc = 0; !mediumWithoutInodes("d", rc)) SKIP_OR_FAIL_MOUNT(rc);
    auto t = startLogged("d");
    describeAndSave(*t);
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt new old\r\n");

    const std::vector<SyncCall> calls = loggedCalls();
    const std::string file = at("d/DESCRIPT.ION");
    EXPECT_EQ(findCall(calls, [](const SyncCall& s) { return s.call == "rename"; }), -1) << listed(calls);
    const int written = findLastBefore(calls, [&](const SyncCall& s) { return s.call == "write" && s.path == file; },
                                       static_cast<int>(calls.size()));
    ASSERT_GE(written, 0) << "no write to " << file << listed(calls);
    EXPECT_GE(findCall(calls, [&](const SyncCall& s) { return isFlush(s) && s.path == file; }, written + 1), 0)
        << "the rewritten file is flushed after its last write" << listed(calls);
    quitWithoutSaving(*t);
    expectCleanEnd(*t, 0);
}

// A flush that fails is a failed save, whichever way it went: the write error, the edit still
// marked, the old bytes in place and no temporary file left beside them.
TEST_F(Durability, FailedFlushKeepsTheOldFile) {
    struct Row { const char* what; bool inPlace; };
    for (const Row& row : {Row{"through a temporary file", false}, Row{"rewritten in place", true}}) {
        SCOPED_TRACE(row.what);
        const std::string dir = row.inPlace ? "full" : "d";
        if (row.inPlace) {
            if (int rc = 0; !mediumWithoutInodes(dir, rc)) SKIP_OR_FAIL_MOUNT(rc);
        } else {
            makeDir(dir);
            writeFile(dir + "/a.txt");
            writeFile(dir + "/DESCRIPT.ION", "a.txt old\r\n");
        }
        const std::vector<std::string> names = namesIn(dir);
        auto t = startLogged(dir, true);
        ASSERT_TRUE(waitForList(*t));
        t->type("<Down>new <F2>");
        ASSERT_TRUE(waitForBottom(*t, "ERROR : Could not write to file DESCRIPT.ION (Hit any key)"));
        EXPECT_TRUE(modifiedMark(*t));
        EXPECT_EQ(readFile(dir + "/DESCRIPT.ION"), "a.txt old\r\n");
        EXPECT_EQ(namesIn(dir), names);
        EXPECT_GE(findCall(loggedCalls(), isFlush), 0) << "the flush was asked for" << listed(loggedCalls());
        t->type("x");   // the key the error asks for
        ASSERT_TRUE(waitForStatus(*t, "a.txt"));
        quitWithoutSaving(*t);
        expectCleanEnd(*t, 0);
    }
}
