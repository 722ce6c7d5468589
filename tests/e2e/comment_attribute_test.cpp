// --export-xattr and --import-xattr on real file systems: the user.xdg.comment attribute as
// getfattr reads it and setfattr writes it, DESCRIPT.ION byte for byte, the refusals (a link,
// a file the user may not change, a file system without user attributes) and --dry-run.
#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include "e2e/fault_fixture.hpp"
#include "e2e/headless_run.hpp"

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class CommentAttributeTest : public FaultTest {
protected:
    void SetUp() override
    {
        FaultTest::SetUp();
        if (shell("command -v getfattr setfattr").status != 0) GTEST_SKIP() << "getfattr is missing (Debian package attr)";
    }

    // The medium at dir: "tmpfs" or an image kind; false with the reason in mountFailure.
    bool medium(const std::string& kind, const std::string& dir) { return mountMedium(dir, kind, "size=4m,mode=0777"); }

    Outcome talvo2(const std::string& dir, std::vector<std::string> args, std::vector<std::string> wrapper = {})
    {
        Outcome run;
        HeadlessRun r = runHeadless({.args = std::move(args), .directory = at(dir), .wrapper = std::move(wrapper)},
                                    records, run.status);
        run.out = r.out;
        run.err = r.err;
        return run;
    }

    static Outcome shell(const std::string& command)
    {
        Outcome run;
        if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
            char buffer[512];
            while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
            run.status = pclose(pipe);
        }
        return run;
    }

    // The attribute as getfattr reads it; nullopt when the file has none.
    std::optional<std::string> comment(const std::string& relative)
    {
        const Outcome r = shell("getfattr --absolute-names --only-values -n user.xdg.comment '" + at(relative) + "'");
        if (r.status != 0) return std::nullopt;
        return r.out;
    }

    // setfattr with the value in hex, so every byte arrives as given.
    void setComment(const std::string& relative, const std::string& bytes, const char* name = "user.xdg.comment")
    {
        std::string hex = "0x";
        for (unsigned char c : bytes) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02x", c);
            hex += digits;
        }
        ASSERT_EQ(shell(std::string("setfattr -n ") + name + " -v " + hex + " '" + at(relative) + "'").status, 0)
            << relative;
    }
};

const char* const kMedia[] = {"tmpfs", "ext4", "btrfs"};

}  // namespace

// Each description goes into its file's attribute, a multi-line one with line feeds; an
// attribute that differs stays until --replace; other attributes and the link's target are
// left alone; -n writes nothing.
TEST_F(CommentAttributeTest, ExportWritesEachDescriptionIntoItsAttribute)
{
    for (const char* kind : kMedia) {
        SCOPED_TRACE(kind);
        const std::string dir = std::string("m-") + kind;
        if (!medium(kind, dir)) {
            std::printf("skipping %s: %s\n", kind, mountFailure.c_str());
            continue;
        }
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) writeFile(dir + "/" + name);
        makeDir(dir + "/sub");
        ASSERT_EQ(symlink("a.txt", at(dir + "/link").c_str()), 0);
        const std::string file = "a.txt first\r\nb.txt one\\ntwo\x04\xC2\r\nc.txt third\r\nlink linked\r\n"
                                 "sub a folder\r\n\"caf\xC3\xA9\" missing\r\n";
        writeFile(dir + "/DESCRIPT.ION", file);
        setComment(dir + "/c.txt", "other");
        setComment(dir + "/d.txt", "keep");
        setComment(dir + "/a.txt", "kept", "user.note");

        Outcome dry = talvo2(dir, {"--export-xattr", "-n"});
        EXPECT_EQ(dry.status, 1) << "the link is refused";
        EXPECT_EQ(dry.out, "sub\na.txt\nb.txt\n");
        EXPECT_EQ(comment(dir + "/a.txt"), std::nullopt) << "a dry run writes nothing";

        Outcome run = talvo2(dir, {"--export-xattr"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "sub\na.txt\nb.txt\n");
        EXPECT_NE(run.err.find("talvo2: link: a symbolic link, not followed: not written"), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("c.txt: user.xdg.comment has \"other\", the description \"third\": kept"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(comment(dir + "/a.txt"), "first") << "the link's target keeps its own description";
        EXPECT_EQ(comment(dir + "/b.txt"), "one\ntwo");
        EXPECT_EQ(comment(dir + "/c.txt"), "other");
        EXPECT_EQ(comment(dir + "/d.txt"), "keep");
        EXPECT_EQ(comment(dir + "/sub"), "a folder");
        EXPECT_EQ(shell("getfattr --absolute-names --only-values -n user.note '" + at(dir + "/a.txt") + "'").out,
                  "kept");

        Outcome again = talvo2(dir, {"--export-xattr", "--replace"});
        EXPECT_EQ(again.out, "c.txt\n") << "what already matches is not written again";
        EXPECT_EQ(comment(dir + "/c.txt"), "third");
        EXPECT_EQ(readFile(dir + "/DESCRIPT.ION"), file) << "an export leaves DESCRIPT.ION as it was";
    }
}

// Attributes fill empty descriptions; a differing description is named with both texts and
// kept until --replace; an attribute that cannot be a description is refused; the CP437 file
// keeps every other byte, and gains its lines in its own code page.
TEST_F(CommentAttributeTest, ImportTakesAttributesIntoEmptyDescriptions)
{
    for (const char* kind : kMedia) {
        SCOPED_TRACE(kind);
        const std::string dir = std::string("m-") + kind;
        if (!medium(kind, dir)) {
            std::printf("skipping %s: %s\n", kind, mountFailure.c_str());
            continue;
        }
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) writeFile(dir + "/" + name);
        const std::string file = "; kept comment\r\na.txt caf\x82 old\r\nb.txt set here\r\n";
        writeFile(dir + "/DESCRIPT.ION", file);
        setComment(dir + "/b.txt", "from the desktop");
        setComment(dir + "/c.txt", "Caf\xC3\xA9 line one\r\nline two\n\n");
        setComment(dir + "/d.txt", "colour \x1B[31mred");
        setComment(dir + "/e.txt", std::string("tab\there  \0", 11));

        Outcome dry = talvo2(dir, {"--import-xattr", "--dry-run"});
        EXPECT_EQ(dry.out, "c.txt\ne.txt\n");
        EXPECT_EQ(readFile(dir + "/DESCRIPT.ION"), file) << "a dry run writes nothing";

        Outcome run = talvo2(dir, {"--import-xattr"});
        EXPECT_EQ(run.status, 1) << "d.txt's escape is refused";
        EXPECT_EQ(run.out, "c.txt\ne.txt\n");
        EXPECT_NE(run.err.find("b.txt: DESCRIPT.ION has \"set here\", user.xdg.comment has \"from the desktop\": kept"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("d.txt: user.xdg.comment holds the control character 0x1B at character 8: not taken"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(readFile(dir + "/DESCRIPT.ION"),
                  file + "c.txt Caf\x82 line one\\nline two\x04\xC2\r\ne.txt tab here\r\n");

        Outcome replace = talvo2(dir, {"--import-xattr", "-r", "-n"});
        EXPECT_EQ(replace.out, "b.txt\n");
        run = talvo2(dir, {"--import-xattr", "-r"});
        EXPECT_EQ(run.out, "b.txt\n");
        EXPECT_EQ(readFile(dir + "/DESCRIPT.ION"), "; kept comment\r\na.txt caf\x82 old\r\nb.txt from the desktop\r\n"
                                                   "c.txt Caf\x82 line one\\nline two\x04\xC2\r\ne.txt tab here\r\n");
    }
}

// Where the file system keeps no user attributes both stop at the first entry, say so and
// change nothing; a file the user may not change is refused by name.
TEST_F(CommentAttributeTest, RefusalsAreNamedWithExitStatusOne)
{
    if (mountImage("fat", "vfat") || mountImage("fat", "fusefat")) {
        writeFile("fat/a.txt");
        writeFile("fat/b.txt");
        writeFile("fat/DESCRIPT.ION", "a.txt first\r\n");
        Outcome run = talvo2("fat", {"--export-xattr"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "talvo2: " + at("fat") + ": the file system keeps no user attributes: nothing more written\n")
            << "said once, for the directory";
        run = talvo2("fat", {"--import-xattr"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "talvo2: " + at("fat") + ": the file system keeps no user attributes: nothing taken\n");
        EXPECT_EQ(readFile("fat/DESCRIPT.ION"), "a.txt first\r\n");
    } else {
        std::printf("skipping the FAT refusal: %s\n", mountFailure.c_str());
    }

    if (!medium("tmpfs", "m")) GTEST_SKIP() << mountFailure;
    ASSERT_EQ(chmod(base.c_str(), 0755), 0);
    writeFile("m/mine.txt");
    writeFile("m/theirs.txt");
    writeFile("m/DESCRIPT.ION", "mine.txt my own\r\ntheirs.txt root's\r\n");
    ASSERT_EQ(chown(at("m/mine.txt").c_str(), 65534, 65534), 0);
    for (const bool dryRun : {true, false}) {
        std::vector<std::string> args = {"--export-xattr"};
        if (dryRun) args.push_back("-n");
        Outcome run = talvo2("m", args, asNobody());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "mine.txt\n");
        EXPECT_EQ(run.err, "talvo2: theirs.txt: not permitted to change the file: not written\n");
    }
    EXPECT_EQ(comment("m/mine.txt"), "my own");
    EXPECT_EQ(comment("m/theirs.txt"), std::nullopt);
}

// --list --json adds "xattr" where the attribute exists and says something else than the
// description; a link shows its own attribute (none), not its target's.
TEST_F(CommentAttributeTest, ListJsonAddsTheAttributeWhereItDiffers)
{
    if (!medium("tmpfs", "m")) GTEST_SKIP() << mountFailure;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) writeFile(std::string("m/") + name);
    ASSERT_EQ(symlink("b.txt", at("m/link").c_str()), 0);
    writeFile("m/DESCRIPT.ION", "a.txt same\nb.txt one\nd.txt only here\nlink linked\n");
    setComment("m/a.txt", "same");
    setComment("m/b.txt", "two \"quoted\"\n\x1B");
    setComment("m/c.txt", "caf\xC3\xA9");
    const Outcome run = talvo2("m", {"--list", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"name\":\"a.txt\",\"size\":0,\"dir\":false,\"description\":\"same\"}\n"
              "{\"name\":\"b.txt\",\"size\":0,\"dir\":false,\"description\":\"one\","
              "\"xattr\":\"two \\\"quoted\\\"\\u000a\\u001b\"}\n"
              "{\"name\":\"c.txt\",\"size\":0,\"dir\":false,\"description\":\"\",\"xattr\":\"caf\xC3\xA9\"}\n"
              "{\"name\":\"d.txt\",\"size\":0,\"dir\":false,\"description\":\"only here\"}\n"
              "{\"name\":\"DESCRIPT.ION\",\"size\":49,\"dir\":false,\"description\":\"\"}\n"
              "{\"name\":\"link\",\"size\":0,\"dir\":false,\"description\":\"linked\"}\n");
}
