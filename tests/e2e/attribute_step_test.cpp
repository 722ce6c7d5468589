// /X keeps user.xdg.comment in step while editing: a save writes the attribute of each entry
// whose description it changed, an empty row shows its attribute after a bullet without being
// an edit, Alt-G takes those in as one change Ctrl-Z undoes, and a failure to write one is
// named after the save. getfattr and setfattr read and write the attributes from outside.
#include <cstdio>
#include <optional>
#include <unistd.h>
#include "e2e/fault_fixture.hpp"

namespace {

const std::string kCtrlZ = "\x1a";
const std::string kCtrlY = "\x19";
const std::string kBullet = "\u2022";

class AttributeStepTest : public FaultTest {
protected:
    void SetUp() override
    {
        FaultTest::SetUp();
        if (shell("command -v getfattr setfattr").empty()) GTEST_SKIP() << "getfattr is missing (Debian package attr)";
    }

    static std::string shell(const std::string& command)
    {
        std::string out;
        if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
            char buffer[512];
            while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
            pclose(pipe);
        }
        return out;
    }

    std::optional<std::string> comment(const std::string& relative)
    {
        const std::string command = "getfattr --absolute-names --only-values -n user.xdg.comment '" + at(relative) + "'";
        FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
        std::string out;
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        if (pclose(pipe) != 0) return std::nullopt;
        return out;
    }

    void setComment(const std::string& relative, const std::string& text)
    {
        ASSERT_EQ(std::system(("setfattr -n user.xdg.comment -v '" + text + "' '" + at(relative) + "'").c_str()), 0);
    }

    // On a tmpfs: a.txt described, b.txt with only an attribute, c.txt with neither, and a
    // link to c.txt.
    void prepareDirectory()
    {
        if (tryMountTmpfs("d", "size=4m") != 0) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) writeFile(std::string("d/") + name);
        ASSERT_EQ(symlink("c.txt", at("d/link").c_str()), 0);
        writeFile("d/DESCRIPT.ION", "a.txt old a\r\n");
        setComment("d/b.txt", "from the desktop");
    }
};

}  // namespace

TEST_F(AttributeStepTest, ASaveWritesTheAttributesOfTheDescriptionsItChanged)
{
    prepareDirectory();
    auto t = start({.directory = "d", .args = {"/X"}});
    ASSERT_TRUE(waitForList(*t));   // .., a.txt, b.txt, c.txt, DESCRIPT.ION, link
    EXPECT_TRUE(waitForRows(*t, {{3, fileRowText("b.txt", "0", kBullet + "from the desktop")},
                                 {4, fileRowText("c.txt", "0")}}));
    EXPECT_FALSE(modifiedMark(*t)) << "a shown attribute is no edit";

    t->type("<Down>new <Down><Down><Down><Down>linked<F2>");   // a.txt and the link described, saved
    ASSERT_TRUE(waitForBottom(*t, "user.xdg.comment not written: link (a symbolic link, not followed)"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt new old a\r\nlink linked\r\n") << "the save itself stands";
    EXPECT_EQ(comment("d/a.txt"), "new old a");
    EXPECT_EQ(comment("d/c.txt"), std::nullopt) << "the link is not followed";
    EXPECT_EQ(comment("d/b.txt"), "from the desktop");
    t->type(" ");                   // the key the error waits for

    t->type("<A-g>");               // b.txt's text taken
    ASSERT_TRUE(waitForBottom(*t, "1 description taken from user.xdg.comment: Ctrl-Z takes them back"));
    EXPECT_TRUE(waitForRows(*t, {{3, fileRowText("b.txt", "0", "from the desktop")}}));
    EXPECT_TRUE(modifiedMark(*t));
    t->type(kCtrlZ);
    EXPECT_TRUE(waitForRows(*t, {{3, fileRowText("b.txt", "0", kBullet + "from the desktop")}}));
    EXPECT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "no edit left"));
    t->type(kCtrlY);                // brought again
    EXPECT_TRUE(waitForRows(*t, {{3, fileRowText("b.txt", "0", "from the desktop")}}));

    // Cleared: its attribute goes with it, and the row shows nothing.
    t->type("<C-PgUp><Down><A-y>");
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", kBullet + "new old a")}}));
    t->type("<F2>");
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the save"));
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0")}}));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "link linked\r\nb.txt from the desktop\r\n");
    EXPECT_EQ(comment("d/a.txt"), std::nullopt);
    EXPECT_EQ(comment("d/b.txt"), "from the desktop");
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
}

// Without /X nothing is read or shown and Alt-G says what it needs; Alt-I writes /Xattr, which
// the INI file then gives the next start.
TEST_F(AttributeStepTest, TheSwitchAndItsIniLine)
{
    prepareDirectory();
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    EXPECT_TRUE(waitForRows(*t, {{3, fileRowText("b.txt", "0")}}));
    t->type("<A-g>");
    EXPECT_TRUE(waitForBottom(*t, "Alt-G takes the user.xdg.comment texts that /X shows"));
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());

    t = start({.directory = "d", .args = {"-x"}});
    ASSERT_TRUE(waitForList(*t));
    t->type("<A-i>");
    const std::string ini = configHome + "/talvo2/talvo2.ini";
    ASSERT_TRUE(t->waitUntil([&] { return readHostFile(ini).find("/Xattr\n") != std::string::npos; }, 5000,
                             "the INI file"));
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());

    t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    EXPECT_TRUE(waitForRows(*t, {{3, fileRowText("b.txt", "0", kBullet + "from the desktop")}}));
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
}
