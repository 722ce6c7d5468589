// A description file that holds only ASCII never turns into another family of encoding
// unasked: the editor asks once a run, the shell options take the locale's page or --utf8.
#include "e2e/e2e_fixture.hpp"
#include "support/test_locales.hpp"

namespace {

using EncodingFamily = E2ETest;

const std::string kQuestion = "Write DESCRIPT.ION as UTF-8 with BOM or as CP1252? (U=UTF-8/C=CP1252/Esc)";

}  // namespace

TEST_F(EncodingFamily, AnAsciiFileAsksOnceWhichEncodingToWrite)
{
    const TestLocale french = makeTestLocale(base + "/locales", "fr_FR", "UTF-8");
    ASSERT_FALSE(french.locPath.empty()) << french.error;
    struct Answer {
        const char* key;
        std::string after;   // the file; "" for unchanged
    };
    const std::vector<Answer> answers = {
        {"u", "\xEF\xBB\xBF" "a.txt \xC3\xA9old\r\n"},
        {"C", "a.txt \xE9old\r\n"},
        {"<Esc>", ""},
    };
    for (size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(answers[i].key);
        const std::string dir = "d" + std::to_string(i);
        makeDir(dir);
        makeDir(dir + "/next");
        writeFile(dir + "/a.txt");
        writeFile(dir + "/DESCRIPT.ION", "a.txt old\r\n");
        writeFile(dir + "/next/b.txt");
        auto t = start({.directory = dir, .env = {"LOCPATH=" + french.locPath, "LANG=" + french.name}});
        ASSERT_TRUE(waitForList(*t));          // .., next, a.txt, DESCRIPT.ION
        t->type("<Down><Down>é<F2>");           // a.txt: "éold", save
        ASSERT_TRUE(waitForBottom(*t, kQuestion));
        t->type(answers[i].key);
        if (answers[i].after.empty()) {
            ASSERT_TRUE(waitForBottom(*t, "Not saved: the descriptions are kept"));
            EXPECT_TRUE(modifiedMark(*t));
            EXPECT_EQ(readFile(dir + "/DESCRIPT.ION"), "a.txt old\r\n");
            continue;
        }
        ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the save"));
        EXPECT_EQ(readFile(dir + "/DESCRIPT.ION"), answers[i].after);
        // The answer holds for the rest of the run: a new file elsewhere asks nothing.
        t->type("<Up><Enter>");                 // into next
        ASSERT_TRUE(waitForStatus(*t, ".."));
        t->type("<Down>ü<F2>");                 // b.txt
        ASSERT_TRUE(t->waitUntil([&] { return exists(dir + "/next/DESCRIPT.ION") && !modifiedMark(*t); }, 5000,
                                 "the second save"));
        EXPECT_EQ(readFile(dir + "/next/DESCRIPT.ION"),
                  answers[i].after[0] == 'a' ? "b.txt \xFC\r\n" : "\xEF\xBB\xBF" "b.txt \xC3\xBC\r\n");
    }
}

// /P (or the INI line) names the page: no question.
TEST_F(EncodingFamily, AFixedPageAsksNothing)
{
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/DESCRIPT.ION", "a.txt old\r\n");
    auto t = start({.directory = "d", .args = {"/P850"}});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down>é");
    ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the modified mark"));
    t->type("<F2>");
    ASSERT_TRUE(t->waitUntil([&] { return !modifiedMark(*t); }, 5000, "the save"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "a.txt \x82old\r\n");
}

// Nobody is there to ask: the locale's page where it holds the text, UTF-8 only with --utf8,
// else exit status 1 naming the file and the character.
TEST_F(EncodingFamily, TheShellWritesTheLocalesPageOrUtf8OnlyWhenAsked)
{
    struct Case {
        const char* what;
        std::string lang;
        std::string before;   // DESCRIPT.ION; "" for none
        std::vector<std::string> args;
        int status;
        std::string after;    // "" for none
        std::string said;     // on the screen
    };
    const std::string cp437 = "a.txt caf\x82\r\n";
    const std::vector<Case> cases = {
        {"a new file, French", "fr_FR.UTF-8", "", {"--set", "a.txt", "café"}, 0, "a.txt caf\xE9\r\n", ""},
        {"an ASCII file, Russian", "ru_RU.UTF-8", "a.txt x\r\n", {"--set", "a.txt", "Да"}, 0, "a.txt \x84\xA0\r\n", ""},
        {"the page cannot hold it", "fr_FR.UTF-8", "", {"--set", "a.txt", "日本"}, 1, "", "U+65E5"},
        {"--utf8", "fr_FR.UTF-8", "", {"--set", "--utf8", "a.txt", "日本"}, 0,
         "\xEF\xBB\xBF" "a.txt \xE6\x97\xA5\xE6\x9C\xAC\r\n", ""},
        {"a CP437 file and the euro", "fr_FR.UTF-8", cp437, {"--set", "a.txt", "5 €"}, 1, cp437, "U+20AC"},
        {"a CP437 file, --utf8", "fr_FR.UTF-8", cp437, {"--set", "a.txt", "5 €", "--utf8"}, 0,
         "\xEF\xBB\xBF" "a.txt 5 \xE2\x82\xAC\r\n", ""},
        {"a locale of no language: UTF-8", "C.UTF-8", "", {"--set", "a.txt", "café"}, 0,
         "\xEF\xBB\xBF" "a.txt caf\xC3\xA9\r\n", ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string dir = "s" + std::to_string(i);
        makeDir(dir);
        writeFile(dir + "/a.txt");
        if (!c.before.empty()) writeFile(dir + "/DESCRIPT.ION", c.before);
        auto t = start({.directory = dir, .args = c.args, .env = {"LANG=" + c.lang}});
        ASSERT_TRUE(t->waitForExit());
        EXPECT_EQ(t->exitCode(), c.status);
        EXPECT_EQ(readFile(dir + "/DESCRIPT.ION"), c.after.empty() ? "<missing>" : c.after);
        if (!c.said.empty()) {
            EXPECT_TRUE(t->waitForText(c.said)) << t->screenDump();
        }
    }
}
