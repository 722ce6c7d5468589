// What a new user meets in the first hour: nothing acts while the window is too small, a word
// on the bottom row where there was silence (and the key after it acting as always), Esc out
// of the exit question, the search text cleared in one key, pasted lines kept apart.
#include <algorithm>
#include <csignal>
#include "e2e/e2e_fixture.hpp"

namespace {

const std::string kNotice = "Talvo/2 needs a window of at least 80 x 25 characters";
const std::string kSavedNote = "descript.ion saved: 2 descriptions";
const std::string kLimitNote = "A description holds at most 20 characters: Alt-L changes the limit";

class FirstHour : public E2ETest {
protected:
    // d: a.txt described in a lower-case descript.ion, b.txt, c.txt.
    void makeFolder() {
        makeDir("d");
        writeFile("d/a.txt");
        writeFile("d/b.txt");
        writeFile("d/c.txt");
        writeFile("d/descript.ion", "a.txt old\r\n");
    }
    // The note on the bottom row in the warning colour, the cursor back in the row's field.
    void expectNote(PtyTerminal& t, const std::string& note, int row, int col) {
        ASSERT_TRUE(waitForBottom(t, note));
        EXPECT_EQ(bottomRow(t), note);
        EXPECT_TRUE(waitForColours(t, 24, repeat("W", 80))) << note;
        EXPECT_TRUE(t.waitUntil([&] { return t.cursor() == std::make_pair(row, col); }, 5000, "the cursor in the field"))
            << note;
    }
};

}  // namespace

// Keys typed, pasted or clicked under the notice change nothing: back at 80x25 the screen is
// exactly as it was and the file untouched.
TEST_F(FirstHour, KeysUnderTheTooSmallNoticeAreDropped) {
    makeFolder();
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down>");   // a.txt
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    ASSERT_TRUE(t->waitForQuiet());
    const std::vector<std::string> before = t->screenText();
    const std::pair<int, int> cursorBefore = t->cursor();

    t->resize(20, 60);
    ASSERT_TRUE(t->waitForText(kNotice));
    t->type("a<Down>x<C-Del><A-y><F2><F8>y<A-p>");   // type, move, cut, save, delete
    t->send("\x1b[200~pasted\x1b[201~");
    t->type("<Esc>");                                  // not even the way out
    // A narrower window wraps the notice: once it shows, every key above has been read.
    t->resize(20, 40);
    ASSERT_TRUE(t->waitForText("Talvo/2 needs a window of at least 80 x"));
    EXPECT_FALSE(t->exited());

    t->resize(25, 80);
    ASSERT_TRUE(waitForScreen(*t, before));
    EXPECT_EQ(t->cursor(), cursorBefore);
    EXPECT_FALSE(modifiedMark(*t));
    EXPECT_EQ(readFile("d/descript.ion"), "a.txt old\r\n");
    EXPECT_EQ(namesIn("d"), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "descript.ion"}));

    t->type("<Down>");   // the keys act again
    ASSERT_TRUE(waitForStatus(*t, "b.txt"));

    // A key typed the moment the window is large again acts, whether or not the program has
    // taken the resize yet.
    t->resize(20, 60);
    ASSERT_TRUE(t->waitForText(kNotice));
    t->resize(25, 80);
    t->type("<Down>");
    ASSERT_TRUE(waitForStatus(*t, "c.txt"));
    t->type("<Esc>");   // nothing changed: no question
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
}

// Under the notice a termination signal still ends the program, its edits kept as always.
TEST_F(FirstHour, TerminationSignalsEndTheProgramUnderTheNotice) {
    makeFolder();
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    t->resize(20, 60);
    ASSERT_TRUE(t->waitForText(kNotice));
    ASSERT_TRUE(t->sendSignal(SIGTERM));
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 128 + SIGTERM);
    EXPECT_TRUE(t->lineModeAndEcho());
}

// Each note, and the key after it acting as it would without the note.
TEST_F(FirstHour, NotesWaitForNoKey) {
    makeFolder();
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down><End> and new");   // a.txt: "old and new"
    ASSERT_TRUE(t->waitUntil([&] { return modifiedMark(*t); }, 5000, "the modified mark"));

    t->type("<Down>b<F2>");   // b.txt described, saved
    expectNote(*t, kSavedNote, 3, 23);   // Pos1 mode: the row starts again at its first column
    EXPECT_FALSE(modifiedMark(*t));
    EXPECT_EQ(readFile("d/descript.ion"), "a.txt old and new\r\nb.txt b\r\n");
    t->type("e");             // typed on the row, not swallowed
    ASSERT_TRUE(waitForRows(*t, {{3, fileRowText("b.txt", "0", "eb")}}));
    ASSERT_TRUE(waitForStatus(*t, "b.txt"));
    EXPECT_TRUE(waitForColours(*t, 24, repeat("B", 80)));

    struct Step {
        std::string keys;
        std::string note;
        std::string next;     // the key after the note
        std::string status;   // the entry selected after it
    };
    const std::vector<Step> steps = {
        {"\x13", "F2 saves the descriptions", "<Down>", "c.txt"},   // Ctrl-S
        {"\x11", "Esc or Alt-X ends Talvo/2", "<Up>", "b.txt"},     // Ctrl-Q
        {"<F10>", "Esc or Alt-X ends Talvo/2", "<Up>", "a.txt"},
        {"<A-c>", "Description copied: Alt-P pastes it", "<Down><Down>", "c.txt"},
    };
    for (const Step& s : steps) {
        const std::pair<int, int> cursor = t->cursor();
        t->type(s.keys);
        expectNote(*t, s.note, cursor.first, cursor.second);
        t->type(s.next);
        ASSERT_TRUE(waitForStatus(*t, s.status)) << "after " << s.note;
        EXPECT_TRUE(waitForColours(*t, 24, repeat("B", 80))) << s.note;
    }
    t->type("<A-p>");   // the copied description lands on c.txt, the selection moves on
    ASSERT_TRUE(waitForRows(*t, {{4, fileRowText("c.txt", "0", "old and new")}}));

    // The limit: typing refused says so, once, and a key that acts ends the note.
    t->type("<Up><Up><A-l>20<Enter>");
    ASSERT_TRUE(waitForStatus(*t, "b.txt"));
    t->type("<End>" + std::string(20, 'x'));
    expectNote(*t, kLimitNote, 3, 43);
    EXPECT_TRUE(waitForRows(*t, {{3, fileRowText("b.txt", "0", "eb" + std::string(18, 'x'))}}));
    t->type("<BS>");
    ASSERT_TRUE(waitForStatus(*t, "b.txt"));
    ASSERT_TRUE(waitForRows(*t, {{3, fileRowText("b.txt", "0", "eb" + std::string(17, 'x'))}}));

    // Esc at the exit question is Cancel: back on the row, the edits kept; then N ends.
    t->type("<Esc>");
    ASSERT_TRUE(waitForBottom(*t, kExitQuestion));
    t->type("<Esc>");
    ASSERT_TRUE(waitForStatus(*t, "b.txt"));
    EXPECT_TRUE(modifiedMark(*t));
    EXPECT_FALSE(t->exited());
    t->type("<Esc>");
    ASSERT_TRUE(waitForBottom(*t, kExitQuestion));
    t->type("n");
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
    EXPECT_EQ(readFile("d/descript.ion"), "a.txt old and new\r\nb.txt b\r\n");
}

// A start directory that is not there: named once at start, the list of where the program is
// instead, and "/m..." not taken as /M (the colours stay).
TEST_F(FirstHour, MissingStartDirectoryIsNamed) {
    makeFolder();
    const std::string missing = "/media-talvo2-missing/usb";
    auto t = start({.directory = "d", .args = {missing}});
    std::string shown = "C:" + root + "/d";
    std::replace(shown.begin(), shown.end(), '/', '\\');
    const std::string note = "Start directory " + missing + " does not exist, showing " + shown;
    expectNote(*t, note.substr(0, 79), 1, 23);
    EXPECT_TRUE(waitForAttribute(*t, 2, 0, kFileRow));   // not the monochrome colours of /M
    t->type("<Down>");
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
}

// The search's scope question; keys typed before a question shows never answer it.
const std::string kScopeQuestion = "Examine <F>ilenames, <D>escriptions or <B>oth ?";

// A pre-filled search text goes in one key.
TEST_F(FirstHour, CtrlDelClearsTheSearchPrompt) {
    makeFolder();
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    t->type("<A-s>c.txt<Enter>");
    ASSERT_TRUE(waitForBottom(*t, kScopeQuestion));
    t->type("f");
    ASSERT_TRUE(waitForStatus(*t, "c.txt"));
    t->type("<C-PgUp><A-s>");
    ASSERT_TRUE(waitForBottom(*t, "Specify Searchtext (ESC=Cancel) : c.txt"));
    t->type("<C-Del>");
    ASSERT_TRUE(t->waitUntil([&] { return rtrim(bottomRow(*t)) == "Specify Searchtext (ESC=Cancel) :"; }, 5000,
                             "the prompt emptied"));
    t->type("b.txt<Enter>");
    ASSERT_TRUE(waitForBottom(*t, kScopeQuestion));
    t->type("f");
    ASSERT_TRUE(waitForStatus(*t, "b.txt"));
    // Alt-Del from the cursor: "b" is left.
    t->type("<A-s><Right><A-Del><Enter>");
    ASSERT_TRUE(waitForBottom(*t, kScopeQuestion));
    t->type("f");
    ASSERT_TRUE(waitForStatus(*t, "b.txt"));
    t->type("<C-PgUp><A-s><Enter>");
    ASSERT_TRUE(waitForBottom(*t, kScopeQuestion));
    t->type("f");
    ASSERT_TRUE(waitForStatus(*t, "b.txt"));   // "b" remembered: the first name holding it
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
}

// Pasted lines keep their words apart, one blank for each run of line breaks; a paste past
// the limit says so.
TEST_F(FirstHour, PastedLineBreaksAreBlanks) {
    makeFolder();
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down><Down>");   // b.txt
    ASSERT_TRUE(waitForStatus(*t, "b.txt"));
    t->send("\x1b[200~first line\r\nsecond\n\nthird\r\x1b[201~");
    ASSERT_TRUE(waitForRows(*t, {{3, fileRowText("b.txt", "0", "first line second third")}}));
    EXPECT_EQ(bottomRow(*t).substr(0, 6), "b.txt ");   // no note: the paste fitted

    t->type("<Down><A-l>20<Enter>");
    ASSERT_TRUE(waitForStatus(*t, "c.txt"));
    t->send("\x1b[200~one two three\nfour five six\x1b[201~");
    expectNote(*t, kLimitNote, 4, 43);
    EXPECT_TRUE(waitForRows(*t, {{4, fileRowText("c.txt", "0", "one two three four f")}}));
    t->type("<F2>");
    expectNote(*t, "descript.ion saved: 3 descriptions", 4, 23);
    EXPECT_EQ(readFile("d/descript.ion"), "a.txt old\r\nb.txt first line second third\r\nc.txt one two three four f\r\n");
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
}
