// Following a path through its links to the file it names: relative and absolute targets,
// chains, links to directories, ".." after a link, and the paths that cannot be followed.
#include <sys/stat.h>
#include <unistd.h>
#include "host/host_link_walk.hpp"
#include "host_fixture.hpp"

namespace {

class LinkWalkTest : public HostDirTest {
protected:
    void SetUp() override
    {
        HostDirTest::SetUp();
        ASSERT_EQ(mkdir("sub", 0755), 0);
        ASSERT_EQ(mkdir("sub/inner", 0755), 0);
        writeBytes("f", "");
        writeBytes("sub/target", "");
        const std::pair<const char*, std::string> links[] = {
            {"rel", "sub/target"},        {"abs", root + "/sub/target"}, {"chain", "abs"},
            {"dirlink", "sub"},           {"innerlink", "sub/inner"},     {"dangling", "missing"},
            {"loop1", "loop2"},           {"loop2", "loop1"},             {"absdir", root + "/sub"},
        };
        for (const auto& [name, target] : links) ASSERT_EQ(symlink(target.c_str(), name), 0) << name;
    }
};

// Same file: same device and inode.
bool sameFile(const struct stat& a, const std::string& path)
{
    struct stat b {};
    return lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

TEST_F(LinkWalkTest, PathsReachTheFileTheyName)
{
    struct Row { std::string path; bool followed; std::string file; };   // file: below root; empty: none yet
    const std::vector<Row> rows = {
        {"f", true, "f"},
        {"rel", true, "sub/target"},
        {"abs", true, "sub/target"},                // an absolute target starts again at "/"
        {"chain", true, "sub/target"},
        {"dirlink/target", true, "sub/target"},
        {"absdir/target", true, "sub/target"},
        {"innerlink/../target", true, "sub/target"},   // ".." of the link's real place
        {"./sub/./target", true, "sub/target"},
        {"dangling", true, ""},                     // a save may create it
        {"sub/new", true, ""},
        {"loop1", false, ""},
        {"nodir/x", false, ""},
        {"f/x", false, ""},
    };
    for (const Row& row : rows) {
        WalkedPath walked;
        EXPECT_EQ(walkPath(row.path, walked), row.followed) << row.path;
        if (!row.followed) continue;
        EXPECT_EQ(walked.exists, !row.file.empty()) << row.path;
        if (!row.file.empty()) {
            EXPECT_TRUE(sameFile(walked.status, row.file)) << row.path << " reached " << walked.path;
            EXPECT_TRUE(S_ISREG(walked.status.st_mode)) << row.path;
        }
    }
    WalkedPath walked;
    ASSERT_TRUE(walkPath("dangling", walked));
    EXPECT_EQ(walked.path, "missing");
}

}  // namespace
