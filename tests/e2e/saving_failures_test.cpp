// A save that fails (disk full, read-only medium) loses nothing and keeps the user in.
// Root ignores permission bits, so both use a tmpfs: a small full one and a read-only one.
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include "e2e/e2e_fixture.hpp"

namespace {

const std::string kOld = "a.txt old\r\n";

class SavingFailures : public E2ETest {
protected:
    // Writes until the file system has no block left.
    void fill(const std::string& relative) {
        const int fd = open(at(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (write(fd, block.data(), block.size()) > 0) {}
        const int error = errno;
        close(fd);
        ASSERT_EQ(error, ENOSPC);
    }

    static bool saveError(const PtyTerminal& t) {
        const std::string bottom = bottomRow(t);
        return bottom == kWriteError || bottom == kOpenError;
    }
};

}  // namespace

TEST_F(SavingFailures, FullDiskKeepsTheOldFileAndTheUserIn) {
    if (!mountTmpfs("full", "size=64k,mode=0755")) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    writeFile("full/a.txt");
    writeFile("full/DESCRIPT.ION", kOld);
    fill("full/filler");
    const std::vector<std::string> namesBefore = namesIn("full");

    auto t = start({.directory = "full"});
    ASSERT_TRUE(waitForList(*t));   // .., a.txt, DESCRIPT.ION, filler
    t->type("<Down>new <F2>");       // edit a.txt, save
    ASSERT_TRUE(t->waitUntil([&] { return saveError(*t); }, 5000, "the save error"));
    EXPECT_TRUE(waitForColours(*t, 24, repeat("W", 80)));
    EXPECT_TRUE(modifiedMark(*t));
    EXPECT_EQ(readFile("full/DESCRIPT.ION"), kOld);

    t->type("x");   // the key the message asks for
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "new old")}}));
    EXPECT_TRUE(modifiedMark(*t));

    t->type("<Esc>");   // exit: asked, since nothing was saved
    ASSERT_TRUE(waitForBottom(*t, kExitQuestion));
    t->type("y");       // the save fails again: the user stays
    ASSERT_TRUE(t->waitUntil([&] { return saveError(*t); }, 5000, "the save error"));
    t->type("x");
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    ASSERT_TRUE(t->waitForQuiet());
    EXPECT_FALSE(t->exited());

    t->type("<Esc>");   // only N lets the user go without the descriptions
    ASSERT_TRUE(waitForBottom(*t, kExitQuestion));
    t->type("n");
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
    EXPECT_EQ(readFile("full/DESCRIPT.ION"), kOld);
    EXPECT_EQ(namesIn("full"), namesBefore) << "a failed save leaves no file behind";
}

TEST_F(SavingFailures, ReadOnlyMediumShowsTheOpenError) {
    if (!mountTmpfs("ro", "size=64k,mode=0755")) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    writeFile("ro/a.txt");
    writeFile("ro/DESCRIPT.ION", kOld);
    ASSERT_TRUE(remountReadOnly("ro"));

    auto t = start({.directory = "ro"});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down>new <F2>");   // edit a.txt, save
    ASSERT_TRUE(waitForRows(*t, {{24, kOpenError}}));
    EXPECT_TRUE(waitForColours(*t, 24, repeat("W", 80)));
    EXPECT_TRUE(modifiedMark(*t));

    t->type("x");
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    EXPECT_TRUE(modifiedMark(*t));
    EXPECT_EQ(readFile("ro/DESCRIPT.ION"), kOld);
}
