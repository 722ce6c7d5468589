// Keys that come faster than the screen: a held key, a paste, an answer typed with its
// command. Each burst is written to the terminal in one piece.
#include <cstdio>
#include "e2e/e2e_fixture.hpp"

namespace {

class InputBursts : public E2ETest {
protected:
    // .., f000 ... f<count-1> in dir
    std::unique_ptr<PtyTerminal> startOnFiles(int count, const std::vector<std::string>& args = {},
                                              const std::string& dir = "d") {
        makeDir(dir);
        char name[16];
        for (int i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, "/f%03d", i);
            writeFile(dir + name);
        }
        auto t = start({.directory = dir, .args = args});
        EXPECT_TRUE(waitForList(*t));
        return t;
    }
};

std::string keys(const std::string& name, int times) { return repeat(keySequence(name), times); }

}  // namespace

// Hundreds of Downs and Ups with typing between them, as a held key or a fast typist sends
// them: every key takes effect in order, the last screen is the right one, the save has all.
TEST_F(InputBursts, HeldKeysAllTakeEffect) {
    auto t = startOnFiles(300);
    const std::string burst = keys("Down", 150) + "held" + keys("Down", 100) + "burst" + keys("Up", 40) + "up" +
                              keys("Down", 5) + keys("Up", 5) + keySequence("F2");
    ASSERT_TRUE(t->send(burst));
    ASSERT_TRUE(t->waitUntil([&] { return readFile("d/DESCRIPT.ION") != "<missing>"; }, 10000, "the save"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "f149 held\r\nf209 up\r\nf249 burst\r\n");
    ASSERT_TRUE(waitForBottom(*t, "DESCRIPT.ION saved: 3 descriptions"));
    EXPECT_TRUE(waitForRows(*t, {{0, topBarText(211, 301)}}));
    const int row = t->cursor().first;
    EXPECT_EQ(t->rowText(row), fileRowText("f209", "0", "up"));
    EXPECT_TRUE(waitForColours(*t, row, repeat("E", 80)));
    EXPECT_FALSE(modifiedMark(*t));
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
}

// A bracketed paste of a mebibyte into a description: it takes the first characters up to
// the maximum length, the rest is dropped, and the program answers at once afterwards.
TEST_F(InputBursts, LongPasteFillsTheDescriptionToItsMaximum) {
    auto t = startOnFiles(2, {"/L511"});
    t->type("<Down>");
    ASSERT_TRUE(waitForStatus(*t, "f000"));
    std::string pasted;
    for (int i = 0; i < (1 << 20); ++i) pasted += static_cast<char>('a' + i % 26);
    ASSERT_TRUE(t->send("\x1b[200~" + pasted + "\x1b[201~"));
    t->type("<F2>");
    ASSERT_TRUE(t->waitUntil([&] { return readFile("d/DESCRIPT.ION") != "<missing>"; }, 10000, "the save"));
    EXPECT_EQ(readFile("d/DESCRIPT.ION"), "f000 " + pasted.substr(0, 511) + "\r\n");
    ASSERT_TRUE(waitForBottom(*t, "DESCRIPT.ION saved: 1 description"));
    t->type("<Down>");
    ASSERT_TRUE(waitForStatus(*t, "f001")) << "keys after the paste are answered";
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
}

// An answer sent together with its command never answers the question: the question shows
// and waits; only a key typed after it answers.
TEST_F(InputBursts, AnswersTypedWithTheCommandAreDropped) {
    struct Case { const char* what; std::string burst; std::string question; };
    const std::vector<Case> cases = {
        {"F8 and Y", keySequence("F8") + "y", "WARNING: Do you really want to delete the current file ?"},
        {"Alt-X and N", "\x1bxn", kExitQuestion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string d = c.question == kExitQuestion ? "exit" : "delete";
        auto t = startOnFiles(2, {}, d);
        t->type("<Down>");
        ASSERT_TRUE(waitForStatus(*t, "f000"));
        t->type("kept");
        ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the edit"));
        ASSERT_TRUE(t->send(c.burst));
        ASSERT_TRUE(waitForBottom(*t, c.question));
        ASSERT_TRUE(t->waitForQuiet());
        EXPECT_FALSE(t->exited());
        EXPECT_TRUE(exists(d + "/f000"));
        EXPECT_EQ(readFile(d + "/DESCRIPT.ION"), "<missing>");
        EXPECT_TRUE(bottomRow(*t).starts_with(c.question));
        t->type("y");   // typed once the question is up: it answers
        if (c.question == kExitQuestion) {
            ASSERT_TRUE(t->waitForExit());
            EXPECT_EQ(readFile(d + "/DESCRIPT.ION"), "f000 kept\r\n");
        } else {
            ASSERT_TRUE(waitForStatus(*t, "f001"));
            EXPECT_FALSE(exists(d + "/f000"));
            t->type("<Esc>");   // the edit went with its file: nothing is left to ask about
            ASSERT_TRUE(t->waitForExit());
            EXPECT_EQ(readFile(d + "/DESCRIPT.ION"), "<missing>");
        }
    }
}
