// Faults from outside: a full disk, a read-only medium, odd things named DESCRIPT.ION, a
// directory or file removed behind the program's back, a terminal shrunk under an open
// prompt, and keys nobody chose. Each case checks the screen, the bytes on disk, the exit
// code and the terminal given back.
#include <algorithm>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include "e2e/fault_fixture.hpp"

namespace {

const std::string kNotFound = "DosDelete ERROR 2  : 'File not found'                             (Hit any key)";
const std::string kSizeNotice = "Talvo/2 needs a window";
const std::string kOld = "a.txt old\r\n";

class Faults : public FaultTest {
protected:
    // The save error is shown, and the key it asks for brings the status line back.
    void expectSaveError(PtyTerminal& t, const std::vector<std::string>& messages) {
        ASSERT_TRUE(t.waitUntil([&] {
            return std::find(messages.begin(), messages.end(), bottomRow(t)) != messages.end();
        }, 5000, "the save error"));
        EXPECT_TRUE(waitForColours(t, 24, repeat("W", 80)));
        EXPECT_TRUE(modifiedMark(t));
        t.type("x");
        ASSERT_TRUE(waitForStatus(t, "a.txt"));
        EXPECT_TRUE(modifiedMark(t));
    }

    std::string linkTarget(const std::string& relative) const {
        char buffer[4096];
        const ssize_t n = readlink(at(relative).c_str(), buffer, sizeof buffer);
        return n < 0 ? "<not a link>" : std::string(buffer, static_cast<size_t>(n));
    }
};

}  // namespace

TEST_F(Faults, FailedSaveKeepsTheOldBytesAndTheUserIn) {
    struct SaveFailure {
        const char* fault;
        std::function<int(const std::string& dir)> prepare;   // 0, or the errno of a mount
        std::vector<std::string> messages;                    // any one of them
        std::string toFile = "<Down>";                        // from ".." to a.txt
    };
    const auto tmpfsWithFiles = [this](const std::string& dir) {
        if (const int rc = tryMountTmpfs(dir, "size=64k,mode=0755")) return rc;
        writeFile(dir + "/a.txt");
        writeFile(dir + "/DESCRIPT.ION", kOld);
        return 0;
    };
    const std::vector<SaveFailure> cases = {
        {"DESCRIPT.ION is a directory",
         [&](const std::string& dir) {
             makeDir(dir);
             writeFile(dir + "/a.txt");
             makeDir(dir + "/DESCRIPT.ION");
             writeFile(dir + "/DESCRIPT.ION/inside", kOld);
             return 0;
         },
         {kOpenError},
         "<Down><Down>"},   // the directory sorts first
        {"disk full",
         [&](const std::string& dir) {
             if (const int rc = tmpfsWithFiles(dir)) return rc;
             return fill(dir + "/filler") ? 0 : ENOSPC;
         },
         {kWriteError, kOpenError}},
        {"read-only mount",
         [&](const std::string& dir) {
             if (const int rc = tmpfsWithFiles(dir)) return rc;
             return tryRemountReadOnly(dir);
         },
         {kOpenError}},
    };
    for (const SaveFailure& c : cases) {
        SCOPED_TRACE(c.fault);
        const std::string dir = "case" + std::to_string(&c - cases.data());
        if (const int rc = c.prepare(dir); rc != 0) SKIP_OR_FAIL_MOUNT(rc);
        const std::vector<std::string> namesBefore = namesIn(dir);
        const std::string bytesBefore = readFile(dir + "/DESCRIPT.ION");
        const std::string insideBefore = readFile(dir + "/DESCRIPT.ION/inside");

        auto t = start({.directory = dir});
        ASSERT_TRUE(waitForList(*t));
        t->type(c.toFile);
        ASSERT_TRUE(waitForStatus(*t, "a.txt"));
        t->type("new <F2>");   // describe a.txt, save
        expectSaveError(*t, c.messages);
        EXPECT_EQ(readFile(dir + "/DESCRIPT.ION"), bytesBefore);

        t->type("<Esc>");   // asked, since nothing was saved
        ASSERT_TRUE(waitForBottom(*t, kExitQuestion));
        t->type("n");
        expectCleanEnd(*t, 0);
        EXPECT_EQ(readFile(dir + "/DESCRIPT.ION"), bytesBefore);
        EXPECT_EQ(readFile(dir + "/DESCRIPT.ION/inside"), insideBefore);
        EXPECT_EQ(namesIn(dir), namesBefore) << "a failed save leaves nothing behind";
    }
}

// A symbolic link named DESCRIPT.ION stays a link; the save writes to where it points.
TEST_F(Faults, SaveWritesThroughALinkNamedDescriptIon) {
    struct Link {
        const char* fault;
        std::string target;        // relative to d
        std::string targetBytes;   // before; "" for a dangling link
        std::string saved;         // the target's bytes after the save
    };
    const std::vector<Link> cases = {
        {"dangling link", "made.ion", "", "a.txt new\r\n"},
        {"link to a file elsewhere", "../other/kept.ion", kOld, "a.txt new old\r\n"},
    };
    for (const Link& c : cases) {
        SCOPED_TRACE(c.fault);
        const std::string outer = "case" + std::to_string(&c - cases.data()), d = outer + "/d";
        makeDir(outer);
        makeDir(d);
        makeDir(outer + "/other");
        writeFile(d + "/a.txt");
        if (!c.targetBytes.empty()) writeFile(d + "/" + c.target, c.targetBytes);
        ASSERT_EQ(symlink(c.target.c_str(), at(d + "/DESCRIPT.ION").c_str()), 0) << strerror(errno);

        auto t = start({.directory = d});
        ASSERT_TRUE(waitForList(*t));
        t->type("<Down>");
        ASSERT_TRUE(waitForStatus(*t, "a.txt"));
        t->type("new ");
        ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the modified mark"));
        t->type("<F2>");
        ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the modified mark gone"));
        EXPECT_TRUE(waitForBottom(*t, "DESCRIPT.ION saved: 1 description"));
        t->type("<Esc>");   // saved: no question
        expectCleanEnd(*t, 0);

        EXPECT_EQ(linkTarget(d + "/DESCRIPT.ION"), c.target);
        EXPECT_EQ(readFile(d + "/" + c.target), c.saved);
        const bool elsewhere = c.target.starts_with("../");
        EXPECT_EQ(namesIn(d).size(), elsewhere ? 2u : 3u) << "no temporary file left";
        EXPECT_EQ(namesIn(outer + "/other").size(), elsewhere ? 1u : 0u) << "no temporary file left";
    }
}

TEST_F(Faults, RemovedDirectoryRereadLandsInTheNearestParent) {
    makeDir("p");
    makeDir("p/q");
    makeDir("p/q/r");
    writeFile("p/marker.txt");
    auto t = start({.directory = "p/q/r"});
    ASSERT_TRUE(waitForList(*t));
    ASSERT_EQ(rmdir(at("p/q/r").c_str()), 0) << strerror(errno);   // another process's doing
    ASSERT_EQ(rmdir(at("p/q").c_str()), 0) << strerror(errno);
    t->type("<A-r>");
    ASSERT_TRUE(t->waitForText("marker.txt"));
    ASSERT_TRUE(waitForList(*t));
    EXPECT_EQ(t->rowText(1), dirRowText(".."));
    EXPECT_EQ(t->rowText(2), fileRowText("marker.txt", "0"));
    t->type("<Esc>");
    expectCleanEnd(*t, 0);
}

TEST_F(Faults, FileDeletedAfterTheScanShowsFileNotFound) {
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down>");
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    const std::vector<std::string> before = t->screenText();
    removeFile("d/a.txt");
    t->type("<F8>");
    ASSERT_TRUE(waitForBottom(*t, "WARNING: Do you really want to delete the current file ?"));
    t->type("y");
    ASSERT_TRUE(waitForBottom(*t, kNotFound));
    t->type("x");
    ASSERT_TRUE(t->waitUntil([&] { return t->screenText() == before; }, 5000, "the list unchanged"));
    t->type("<Esc>");
    expectCleanEnd(*t, 0);
    EXPECT_EQ(namesIn("d"), std::vector<std::string>{"b.txt"});
}

// A window too small for the screen shows only the notice; grown back, the open prompt or
// question is there again and takes the next keys.
TEST_F(Faults, ShrunkWindowKeepsTheOpenPrompt) {
    struct Prompt {
        const char* name;
        std::string open;          // keys that open it and type into it
        std::string bottomAfter;   // the bottom row once the window is big again
        std::string more;          // keys after that
        std::string found;         // the entry the search then moved to; empty: the keys end it
    };
    const std::vector<Prompt> cases = {
        {"search prompt", "<A-s>c.t", "Specify Searchtext (ESC=Cancel) : c.t", "xt<Enter>", "c.txt"},
        {"exit question", "new<Esc>", kExitQuestion, "n", ""},
    };
    for (const Prompt& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string d = "case" + std::to_string(&c - cases.data());
        makeDir(d);
        writeFile(d + "/a.txt");
        writeFile(d + "/c.txt");
        auto t = start({.directory = d});
        ASSERT_TRUE(waitForList(*t));
        t->type("<Down>");
        ASSERT_TRUE(waitForStatus(*t, "a.txt"));
        t->type(c.open);
        ASSERT_TRUE(t->waitUntil([&] { return bottomRow(*t) == c.bottomAfter; }, 5000, "the prompt"));

        t->resize(10, 40);
        ASSERT_TRUE(t->waitForText(kSizeNotice));
        t->resize(25, 80);
        ASSERT_TRUE(t->waitForTextGone(kSizeNotice));
        ASSERT_TRUE(t->waitUntil([&] { return bottomRow(*t) == c.bottomAfter; }, 5000, "the prompt again"));
        EXPECT_EQ(t->text(0, 4, 7), "TALVO/2");
        t->type(c.more);
        if (!c.found.empty()) {
            ASSERT_TRUE(waitForBottom(*t, "Examine <F>ilenames"));
            t->type("f");   // the scope question's answer, once it is shown
            ASSERT_TRUE(waitForStatus(*t, c.found));
            quitWithoutSaving(*t);
        }
        expectCleanEnd(*t, 0);
    }
}

// 200,000 bytes from a fixed seed, every byte value allowed, into a program sealed in a root
// of its own. The program may end itself (code 0; the rest of the bytes then go to a new
// start) but must never crash or stop reading, and must leave when told at the end.
TEST_F(Faults, RandomBytesNeitherCrashNorHang) {
    if (!sealedRootAvailable()) GTEST_SKIP() << "mount namespaces are not permitted here";
    makeDir("w");
    makeDir("w/sub");
    makeDir("w/sub/deeper");
    for (const char* name : {"w/a.txt", "w/b.txt", "w/sub/c.txt", "w/sub/deeper/d.txt"}) writeFile(name, "text\n");
    writeFile("w/DESCRIPT.ION", "a.txt first\r\nsub a directory\r\n");
    const StartOptions sealed = sealedStart("w", {"SHELL=/bin/true", "PAGER=/bin/true", "VISUAL=/bin/true",
                                                  "EDITOR=/bin/true"});
    const auto ended = [](PtyTerminal& t) { return bool(t.waitUntil([&] { return t.exited(); }, 0)); };

    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> byte(0, 255);
    constexpr int kTotal = 200000, kChunk = 512;
    std::unique_ptr<PtyTerminal> t;
    for (int sent = 0; sent < kTotal; sent += kChunk) {
        if (!t || ended(*t)) {
            if (t) {
                SCOPED_TRACE("ended by itself after " + std::to_string(sent) + " bytes");
                expectCleanEnd(*t, 0);
            }
            t = start(sealed);
            ASSERT_TRUE(waitForList(*t, 10000));
        }
        std::string chunk;
        for (int i = 0; i < kChunk; ++i) chunk += static_cast<char>(byte(random));
        // A failed send is the end of the program or a program that stopped reading.
        if (!t->send(chunk)) {
            ASSERT_TRUE(t->waitForExit(2000)) << "stopped reading after " << sent << " bytes";
        }
    }
    // Whatever prompt is open, it answers and leaves when told.
    for (int i = 0; i < 30 && !ended(*t); ++i) {
        t->type("<Esc>n");
        t->waitUntil([&] { return t->exited(); }, 300, "the end");
    }
    expectCleanEnd(*t, 0);
}
