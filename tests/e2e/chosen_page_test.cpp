// The code page of a file whose bytes leave it open: shown as a guess, chosen with Alt-T,
// remembered for the directory at the next start and by the shell options.
#include "e2e/e2e_fixture.hpp"

namespace {

using ChosenPage = E2ETest;

// The help window's heading of the path, where the encoding stands.
std::string readAsText(const PtyTerminal& t) { return t.rowText(20); }

}  // namespace

// The short CP1252 file a Windows user shares reads right.
TEST_F(ChosenPage, ShortWindowsFileReadsAsWindows1252)
{
    makeDir("d");
    for (const char* name : {"CAFE.JPG", "facade.txt", "menage.txt"}) writeFile(std::string("d/") + name);
    writeFile("d/DESCRIPT.ION", "CAFE.JPG \xC7" "a va\r\nfacade.txt fa\xE7" "ade\r\nmenage.txt M\xE9" "nage\r\n");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    EXPECT_TRUE(t->waitForText("Ça va"));
    EXPECT_TRUE(t->waitForText("façade"));
    EXPECT_TRUE(t->waitForText("Ménage"));
}

TEST_F(ChosenPage, AGuessIsShownChosenAgainWithAltTAndRemembered)
{
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    const std::string file = "a.txt caf\xE9\r\n";
    writeFile("d/DESCRIPT.ION", file);
    {
        auto t = start({.directory = "d"});
        ASSERT_TRUE(waitForList(*t));                // .., a.txt, b.txt, DESCRIPT.ION
        ASSERT_TRUE(t->waitForText("café"));
        t->type("<F1>");
        ASSERT_TRUE(t->waitUntil([&] { return readAsText(*t).find("DESCRIPT.ION read as CP1252 (guessed)") !=
                                              std::string::npos; }, 5000, "the guess in F1"));
        t->type("<Esc>");
        ASSERT_TRUE(waitForList(*t));
        t->type("<Down><Down>new");                  // b.txt edited before the choice
        ASSERT_TRUE(t->waitForText("new"));
        t->type("<Alt-t>");
        ASSERT_TRUE(waitForBottom(*t, "Read as:  CP437  CP850  CP1252"));
        t->type("<Left><Enter>");                    // CP850
        ASSERT_TRUE(t->waitForText("cafÚ"));
        EXPECT_TRUE(t->waitForText("new"));          // the edited row keeps its text
        EXPECT_EQ(readFile("d/DESCRIPT.ION"), file); // nothing written by the choice
        t->type("<F2>");
        ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the save"));
        EXPECT_EQ(readFile("d/DESCRIPT.ION"), file + "b.txt new\r\n");   // a's line byte for byte
        t->type("<Esc>");
        ASSERT_TRUE(t->waitForExit());
    }
    {
        auto t = start({.directory = "d"});          // the next start reads the choice
        ASSERT_TRUE(waitForList(*t));
        ASSERT_TRUE(t->waitForText("cafÚ"));
        t->type("<F1>");
        ASSERT_TRUE(t->waitUntil([&] { return readAsText(*t).find("DESCRIPT.ION read as CP850 ") != std::string::npos; },
                                 5000, "the choice in F1"));
        t->type("<Esc><Esc>");
        ASSERT_TRUE(t->waitForExit());
    }
    auto get = start({.directory = "d", .args = {"--get", "a.txt"}});
    ASSERT_TRUE(get->waitForExit());
    EXPECT_TRUE(get->waitForText("cafÚ"));
    // The command line's /P is over the choice.
    auto fixed = start({.directory = "d", .args = {"/P1252"}});
    ASSERT_TRUE(waitForList(*fixed));
    EXPECT_TRUE(fixed->waitForText("café"));
}

// A byte the chosen page has no character for disowns the choice.
TEST_F(ChosenPage, AByteUndefinedInTheChosenPageForgetsIt)
{
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/DESCRIPT.ION", "a.txt caf\xE9\r\n");
    {
        auto t = start({.directory = "d"});
        ASSERT_TRUE(waitForList(*t));
        t->type("<Alt-t>");
        ASSERT_TRUE(waitForBottom(*t, "Read as:"));
        t->type("<Right><Right><Right><Right><Enter>");   // CP1251
        ASSERT_TRUE(t->waitForText("cafй"));
        t->type("<Esc>");
        ASSERT_TRUE(t->waitForExit());
    }
    writeFile("d/DESCRIPT.ION", "a.txt caf\xE9 \x98\r\n");   // 0x98: no character in Windows-1251
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    EXPECT_TRUE(t->waitForText("café"));
}
