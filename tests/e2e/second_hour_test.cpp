// What the second hour meets: a word on the bottom row where a key changed nothing and said
// nothing, gone at the next key, which acts as always.
#include <fstream>
#include "e2e/e2e_fixture.hpp"
#include "support/test_locales.hpp"

namespace {

const std::string kNotSaved = "Not saved: the descriptions are kept";

class SecondHour : public E2ETest {
protected:
    // The note on the bottom row in the warning colour, the cursor back where it stood.
    void expectNote(PtyTerminal& t, const std::string& note, std::pair<int, int> cursor) {
        ASSERT_TRUE(waitForBottom(t, note));
        EXPECT_EQ(bottomRow(t), note);
        EXPECT_TRUE(waitForColours(t, 24, repeat("W", 80))) << note;
        EXPECT_TRUE(t.waitUntil([&] { return t.cursor() == cursor; }, 5000, "the cursor in place")) << note;
    }
};

}  // namespace

// F2 with nothing to save, F8 on a directory, Ctrl-C and Alt-I each say what they did (or why
// not); the next key takes the note away and moves as always.
TEST_F(SecondHour, SilentKeysSayWhatTheyDid) {
    makeDir("d");
    makeDir("d/sub");
    writeFile("d/a.txt");
    writeFile("d/b.txt");
    writeFile("d/descript.ion", "a.txt old\r\n");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));   // .., sub, a.txt, b.txt, descript.ion
    struct Step {
        std::string keys, note, next, status;
    };
    const std::vector<Step> steps = {
        {"<F2>", "Nothing to save", "<Down>", "sub"},
        {"<F8>", "F8 deletes files; talvo2 --rm -r removes directories", "<Down>", "a.txt"},
        {"\x03", "Esc or Alt-X ends Talvo/2", "<Down>", "b.txt"},   // Ctrl-C
        {"<A-i>", "Setup saved to ~/.config/talvo2/talvo2.ini", "<Up>", "a.txt"},
    };
    for (const Step& s : steps) {
        const std::pair<int, int> cursor = t->cursor();
        t->type(s.keys);
        expectNote(*t, s.note, cursor);
        t->type(s.next);
        ASSERT_TRUE(waitForStatus(*t, s.status)) << "after " << s.note;
        EXPECT_TRUE(waitForColours(*t, 24, repeat("B", 80))) << s.note;
    }
    EXPECT_TRUE(exists("d/sub"));
    EXPECT_TRUE(std::ifstream(configHome + "/talvo2/talvo2.ini").good());
    EXPECT_FALSE(t->exited());
    t->type("<Esc>");   // nothing changed: no question
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
}

// A setup path too long for the row keeps its end, the file's name, behind "...".
TEST_F(SecondHour, ALongSetupPathKeepsItsEnd) {
    makeDir("d");
    writeFile("d/a.txt");
    const std::string config = base + "/" + std::string(70, 'c');
    auto t = start({.directory = "d", .env = {"XDG_CONFIG_HOME=" + config}});
    ASSERT_TRUE(waitForList(*t));
    t->type("<A-i>");
    const std::string path = config + "/talvo2/talvo2.ini";
    const std::string note = "Setup saved to ..." + path.substr(path.size() - (79 - 18));
    ASSERT_TRUE(waitForBottom(*t, note));
    EXPECT_TRUE(t->waitUntil([&] { return std::ifstream(path).good(); }, 5000, "the INI file"));
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
}

// N at the question of a character the page cannot hold, and Esc at the question of the
// encoding, leave the file as it was and say so; the next key acts.
TEST_F(SecondHour, ADeclinedEncodingQuestionSaysNotSaved) {
    const TestLocale french = makeTestLocale(base + "/locales", "fr_FR", "UTF-8");
    ASSERT_FALSE(french.locPath.empty()) << french.error;
    struct Case {
        std::string file, question, answer;
        std::vector<std::string> env;
    };
    const std::vector<Case> cases = {
        {"a.txt caf\x82\r\n", "WARNING: CP437 cannot hold a character. Save as UTF-8 with BOM?        (Yes/No)",
         "n", {}},
        {"a.txt old\r\n", "Write DESCRIPT.ION as UTF-8 with BOM or as CP1252? (U=UTF-8/C=CP1252/Esc)", "<Esc>",
         {"LOCPATH=" + french.locPath, "LANG=" + french.name}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].answer);
        const std::string dir = "d" + std::to_string(i);
        makeDir(dir);
        writeFile(dir + "/a.txt");
        writeFile(dir + "/b.txt");
        writeFile(dir + "/DESCRIPT.ION", cases[i].file);
        auto t = start({.directory = dir, .env = cases[i].env});
        ASSERT_TRUE(waitForList(*t));   // .., a.txt, b.txt, DESCRIPT.ION
        t->type("<Down>€<F2>");
        ASSERT_TRUE(waitForBottom(*t, cases[i].question));
        t->type(cases[i].answer);
        ASSERT_TRUE(waitForBottom(*t, kNotSaved));
        EXPECT_TRUE(modifiedMark(*t));
        EXPECT_EQ(readFile(dir + "/DESCRIPT.ION"), cases[i].file);
        t->type("<Down>");
        ASSERT_TRUE(waitForStatus(*t, "b.txt"));
        t->type("<Esc>");   // the exit question: the edit is still there
        ASSERT_TRUE(t->waitForText("not saved"));
    }
}
