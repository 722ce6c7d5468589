// DESCRIPT.ION and descript.ion side by side on a case-sensitive file system: the first is
// read and the user told of the other; the other alone is read and saved under its own name.
#include "e2e/e2e_fixture.hpp"

namespace {

using BothSpellings = E2ETest;

}  // namespace

TEST_F(BothSpellings, TheOtherSpellingBesideIsNamedOnceTheListIsUp)
{
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/DESCRIPT.ION", "a.txt upper\r\n");
    writeFile("d/descript.ion", "a.txt lower\r\n");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForBottom(*t, "WARNING: descript.ion exists too and is not shown  (Hit any key)"));
    EXPECT_TRUE(t->waitForText("upper"));
    t->type(" ");                                  // the key the warning waits for
    ASSERT_TRUE(waitForList(*t));
    EXPECT_TRUE(t->waitForTextGone("exists too"));
}

TEST_F(BothSpellings, TheOtherSpellingAloneIsReadAndSavedUnderItsName)
{
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/descript.ion", "a.txt lower\r\n");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    ASSERT_TRUE(t->waitForText("lower"));
    EXPECT_TRUE(t->waitForTextGone("exists too"));
    t->type("<F1>");
    ASSERT_TRUE(t->waitUntil([&] { return t->rowText(20).find("descript.ion read as ASCII") != std::string::npos; },
                             5000, "its name in F1"));
    t->type("<Esc>");
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down>new ");
    ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the modified mark"));
    t->type("<F2>");
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the save"));
    EXPECT_EQ(readFile("d/descript.ion"), "a.txt new lower\r\n");
    EXPECT_FALSE(exists("d/DESCRIPT.ION"));
}
