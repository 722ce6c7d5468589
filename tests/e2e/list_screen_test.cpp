// The list screen in a real terminal: rows, bars, colours, scrolling, resizing, the ways out.
#include <iostream>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>
#include "e2e/e2e_fixture.hpp"

namespace {

const std::string kDate = "05.04.03";
const std::string kTime = "06:07";
const std::string kNotice = "Talvo/2 needs a window of at least 80 x 25 characters";

std::string fileName(int i) { return std::string("f") + (i < 10 ? "0" : "") + std::to_string(i); }

class ListScreen : public E2ETest {
protected:
    // 30 files f01 to f30 below "..": 31 entries, more than the 23 list rows.
    void makeThirtyFiles() {
        makeDir("many");
        for (int i = 1; i <= 30; ++i) writeFile("many/" + fileName(i));
    }
};

}  // namespace

TEST_F(ListScreen, ShowsEntriesBarsAndColours) {
    const std::string longDescription = repeat("0123456789", 6);   // 60 characters
    const std::string descriptions =
        "docs Documents\r\na.txt first file\r\naveryLongName.txt " + longDescription + "\r\n";
    makeDir("list");
    makeDir("list/docs");
    writeFile("list/a.txt", "hello");
    writeFile("list/averyLongName.txt", std::string(1234, 'x'));
    writeFile("list/thirteen.char");
    writeFile("list/readonly.txt", "abc");
    setMode("list/readonly.txt", 0444);
    makeSparse("list/huge.bin", 5'000'000'000LL);
    writeFile("list/DESCRIPT.ION", descriptions);
    for (const char* name : {"list/docs", "list/a.txt", "list/averyLongName.txt", "list/thirteen.char",
                             "list/readonly.txt", "list/huge.bin", "list/DESCRIPT.ION", "list", ""})
        setTime(name, fixedTime());

    auto t = start({.directory = "list"});
    ASSERT_TRUE(waitForList(*t));
    ASSERT_TRUE(waitForColours(*t, 1, repeat("E", 80)));

    std::vector<std::string> expected = {
        topBarText(1, 8),
        dirRowText(".."),
        dirRowText("docs", "Documents"),
        fileRowText("a.txt", "5", "first file"),
        fileRowText("averyLongNa►", "1234", longDescription.substr(0, 55) + "►"),   // both cut, both marked
        fileRowText("DESCRIPT.ION", std::to_string(descriptions.size())),
        fileRowText("huge.bin", "4768M"),                                            // 5,000,000,000 bytes
        fileRowText("readonly.txt", "3"),
        fileRowText("thirteen.ch►", "0"),                                            // 13 characters
    };
    expected.resize(24);   // blank rows down to row 23
    expected.push_back(statusText("..", "----", kDate, kTime));
    EXPECT_TRUE(waitForScreen(*t, expected));

    std::vector<std::string> colours = {repeat("T", 80), repeat("E", 80), repeat("D", 80)};
    colours.resize(24, repeat("F", 80));   // files and the blank rows below them
    colours.push_back(repeat("B", 80));
    for (int row = 0; row < 25; ++row) EXPECT_TRUE(waitForColours(*t, row, colours[row]));
    EXPECT_EQ(t->cursor(), std::make_pair(1, 23));

    t->type("<Down><Down><Down><Down><Down><Down>");   // to readonly.txt
    EXPECT_TRUE(waitForRows(*t, {{0, topBarText(7, 8)}, {24, statusText("readonly.txt", "R---", kDate, kTime)}}));
    EXPECT_TRUE(waitForColours(*t, 1, repeat("D", 80)));   // ".." lost the highlight
    EXPECT_TRUE(waitForColours(*t, 7, repeat("E", 80)));

    t->type("<Down>");   // the status line has room for the whole name
    EXPECT_TRUE(waitForRows(*t, {{24, statusText("thirteen.char", "----", kDate, kTime)}}));
}

TEST_F(ListScreen, ColoursAreExactInEachKindOfTerminal) {
    // 256 colours, 8 colours with bold for the bright foregrounds, and a terminal multiplexer.
    for (const std::string term : {"xterm-256color", "xterm", "screen-256color"}) {
        const std::string entry = "/" + term.substr(0, 1) + "/" + term;
        if (access(("/lib/terminfo" + entry).c_str(), R_OK) != 0 &&
            access(("/usr/share/terminfo" + entry).c_str(), R_OK) != 0) {
            std::cout << "no terminfo entry for " << term << "\n";
            continue;
        }
        SCOPED_TRACE(term);
        auto t = start({.term = term});
        ASSERT_TRUE(waitForList(*t));
        EXPECT_TRUE(waitForColours(*t, 0, repeat("T", 80)));
        EXPECT_TRUE(waitForColours(*t, 1, repeat("E", 80)));
        EXPECT_TRUE(waitForColours(*t, 2, repeat("F", 80)));
        EXPECT_TRUE(waitForColours(*t, 24, repeat("B", 80)));
        EXPECT_EQ(t->rowText(0), topBarText(1, 1));
    }
}

TEST_F(ListScreen, DownOnTheLastRowScrollsByOneLine) {
    makeThirtyFiles();
    auto t = start({.directory = "many"});
    ASSERT_TRUE(waitForList(*t));
    t->type(repeat("<Down>", 22));   // to f22 on the last list row
    ASSERT_TRUE(t->waitForRowText(0, "Entry  23 of  31"));
    ASSERT_TRUE(t->waitForQuiet());

    t->resetByteCount();
    t->type("<Down>");   // one more: the list moves up by one line
    ASSERT_TRUE(t->waitUntil([&] { return t->rowText(23).starts_with("f23") && t->rowText(1).starts_with("f01"); },
                             5000, "f01 on row 1 and f23 on row 23"));
    ASSERT_TRUE(t->waitForQuiet());
    RecordProperty("bytes_for_one_line_scroll", static_cast<int>(t->bytesReceived()));

    for (int row = 1; row <= 23; ++row) EXPECT_EQ(t->rowText(row), fileRowText(fileName(row), "0")) << "row " << row;
    EXPECT_EQ(t->rowText(0), topBarText(24, 31));
    EXPECT_TRUE(waitForColours(*t, 22, repeat("F", 80)));
    EXPECT_TRUE(waitForColours(*t, 23, repeat("E", 80)));
    EXPECT_TRUE(waitForStatus(*t, "f23"));
}

TEST_F(ListScreen, EscEndsWithTheTerminalRestored) {
    auto t = start();
    ASSERT_TRUE(waitForList(*t));
    EXPECT_TRUE(t->altScreen());
    t->type("<Esc>");   // exit; nothing to save, so no question
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
    EXPECT_FALSE(t->altScreen());
    EXPECT_TRUE(t->lineModeAndEcho()) << t->termiosState();
    EXPECT_TRUE(t->cursorVisible());
}

TEST_F(ListScreen, ClosingBoxWaitsForAKey) {
    auto t = start({.quiet = false});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Esc>");   // exit; the closing box comes up
    EXPECT_TRUE(waitForRows(*t, {{0, "╔" + repeat("═", 78) + "╗"},
                                 {1, "║" + padRight(std::string(22, ' ') + "Thank you for using TALVO/2", 78) + "║"},
                                 {2, "╟" + repeat("─", 78) + "╢"},
                                 {7, "║" + padRight("Please send a STAMPED card to:", 78) + "║"},
                                 {14, "╚" + repeat("═", 65) + "Hit any key══╝"}}));
    ASSERT_TRUE(t->waitForQuiet());
    EXPECT_FALSE(t->exited());   // it waits for the key

    t->type("x");
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
    EXPECT_FALSE(t->altScreen());
}

TEST_F(ListScreen, UnreadableDirectoryEndsWithCodeOne) {
    // Root reads every directory, so the program runs as nobody in a directory of mode 000.
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
    makeDir("locked");
    setMode("locked", 0000);
    auto t = start({.directory = "locked",
                    .wrapper = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"}});
    ASSERT_TRUE(t->waitForExit());
    if (t->rawOutput().find("setpriv:") != std::string::npos) GTEST_SKIP() << t->rawOutput();
    EXPECT_EQ(t->exitCode(), 1);
    EXPECT_FALSE(t->altScreen());
    // The message stays on the normal screen after the terminal was restored.
    ASSERT_TRUE(t->waitForText("No Files found. (Errorcode:")) << t->rawOutput();
    for (const std::string& row : t->screenText()) {
        if (row.find("No Files found.") != std::string::npos) {
            EXPECT_TRUE(std::regex_search(row, std::regex(R"(No Files found\. \(Errorcode:[1-9][0-9]*\))"))) << row;
        }
    }
    EXPECT_TRUE(t->lineModeAndEcho()) << t->termiosState();
    setMode("locked", 0755);
}

TEST_F(ListScreen, ResizeRedrawsAtTheNewSize) {
    makeThirtyFiles();
    auto t = start({.directory = "many"});
    ASSERT_TRUE(waitForList(*t));

    t->resize(40, 100);   // all 31 entries fit on rows 1 to 38; the status line is row 39
    EXPECT_TRUE(waitForRows(*t, {{0, topBarText(1, 31)}, {1, dirRowText("..")}, {31, fileRowText("f30", "0")},
                                 {32, ""}, {38, ""}}));
    ASSERT_TRUE(waitForStatus(*t, ".."));
    EXPECT_TRUE(waitForColours(*t, 38, repeat("F", 80)));
    EXPECT_TRUE(waitForColours(*t, 39, repeat("B", 80)));
    EXPECT_EQ(t->text(0, 80, 20), std::string(20, ' '));   // columns 80 and on stay blank

    t->resize(25, 80);   // back: 23 list rows again
    EXPECT_TRUE(waitForRows(*t, {{0, topBarText(1, 31)}, {23, fileRowText("f22", "0")}}));
    ASSERT_TRUE(waitForStatus(*t, ".."));
    EXPECT_TRUE(waitForColours(*t, 1, repeat("E", 80)));

    t->type("<C-PgDn>");   // the keys still work: the last entry, on the last list row
    ASSERT_TRUE(waitForStatus(*t, "f30"));
    EXPECT_TRUE(waitForRows(*t, {{23, fileRowText("f30", "0")}}));
}

// A resize while Alt-L's prompt sits over the row editor: the list under them is drawn at the
// new size, the field shows the text typed so far (not yet written back), the prompt keeps
// its row and the cursor, and both go on taking keys.
TEST_F(ListScreen, ResizeUnderAPromptOverTheRowEditorRedrawsEachOwner) {
    const std::string prompt = "Enter new max. Descriptionlength from 20 to 511 (ESC=Cancel) : 2";
    makeDir("d");
    writeFile("d/a.txt");
    writeFile("d/DESCRIPT.ION", "a.txt old\r\n");
    auto t = start({.directory = "d"});
    ASSERT_TRUE(waitForList(*t));
    t->type("<Down><End> new<A-l>2");
    ASSERT_TRUE(waitForBottom(*t, prompt));

    t->resize(30, 90);
    ASSERT_TRUE(waitForBottom(*t, prompt));   // row 29 now
    EXPECT_TRUE(waitForRows(*t, {{1, dirRowText("..")}, {2, fileRowText("a.txt", "0", "old new")}, {24, ""}}));
    EXPECT_EQ(t->cursor(), std::make_pair(29, 64));

    t->type("5<Enter>");   // a limit of 25
    ASSERT_TRUE(waitForStatus(*t, "a.txt"));
    t->type(std::string(20, 'x'));   // the row takes keys again, up to the new limit
    EXPECT_TRUE(waitForRows(*t, {{2, fileRowText("a.txt", "0", "old new" + std::string(18, 'x'))}}));
    t->type("<F2>");
    ASSERT_TRUE(t->waitUntil([&] { return readFile("d/DESCRIPT.ION") == "a.txt old new" + std::string(18, 'x') + "\r\n"; },
                             5000, "the save"));
}

TEST_F(ListScreen, TooSmallWindowShowsTheNotice) {
    auto t = start();
    ASSERT_TRUE(waitForList(*t));

    t->resize(20, 60);
    ASSERT_TRUE(t->waitForText(kNotice));
    ASSERT_TRUE(t->waitForQuiet());
    int rowsWithText = 0;
    for (const std::string& row : t->screenText()) rowsWithText += row.empty() ? 0 : 1;
    EXPECT_EQ(rowsWithText, 2) << t->screenDump();   // the notice's two lines and nothing else

    t->resize(25, 80);
    ASSERT_TRUE(waitForList(*t));
    EXPECT_TRUE(waitForRows(*t, {{0, topBarText(1, 1)}, {1, dirRowText("..")}}));
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
}

// Started in a window narrower than the notice, and narrowed further: the notice wraps, each
// line centred, nothing else shows, and the list comes back whole once the window is large.
TEST_F(ListScreen, NarrowWindowWrapsTheNotice) {
    auto t = start({.rows = 12, .cols = 30});
    ASSERT_TRUE(t->waitForRowText(7, "       (edits are kept)"));
    ASSERT_TRUE(t->waitForQuiet());
    std::vector<std::string> expected(12);
    expected[4] = " Talvo/2 needs a window of at";
    expected[5] = "   least 80 x 25 characters";
    expected[6] = "   or press Ctrl-C to leave";
    expected[7] = "       (edits are kept)";
    EXPECT_EQ(t->screenText(), expected) << t->screenDump();

    t->resize(9, 11);
    ASSERT_TRUE(t->waitForRowText(8, "   leave"));
    ASSERT_TRUE(t->waitForQuiet());
    expected = {"  Talvo/2", "  needs a", " window of", "at least 80", "   x 25", "characters", " or press", " Ctrl-C to", "   leave"};
    EXPECT_EQ(t->screenText(), expected) << t->screenDump();

    t->resize(25, 80);
    ASSERT_TRUE(waitForList(*t));
    EXPECT_TRUE(waitForRows(*t, {{1, dirRowText("..")}}));
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
    EXPECT_EQ(t->exitCode(), 0);
}

TEST_F(ListScreen, ControlCharactersInNamesNeverReachTheTerminal) {
    makeDir("odd");
    writeFile("odd/\x1b]0;pwned\x07");   // OSC: would set the title and swallow text
    writeFile("odd/a\x1b[2Jb");          // would clear the screen
    writeFile("odd/bell\x07");           // would ring
    auto t = start({.directory = "odd"});
    ASSERT_TRUE(waitForList(*t));

    // Sorted by code: ESC (0x1B) before letters. ESC shows as ←, BEL as •.
    EXPECT_TRUE(waitForRows(*t, {{0, topBarText(1, 4)},
                                 {2, fileRowText("←]0;pwned•", "0")},
                                 {3, fileRowText("a←[2Jb", "0")},
                                 {4, fileRowText("bell•", "0")}}));

    t->type("<Down><Down><Down>");   // each name once on the status line
    ASSERT_TRUE(waitForStatus(*t, "bell•"));
    ASSERT_TRUE(t->waitForQuiet());
    EXPECT_EQ(t->bellCount(), 0);
    EXPECT_TRUE(waitForRows(*t, {{0, topBarText(4, 4)}, {1, dirRowText("..")}, {3, fileRowText("a←[2Jb", "0")}}));
    EXPECT_EQ(t->rawOutput().find("\x1b]0;pwned"), std::string::npos);
    EXPECT_EQ(t->rawOutput().find('\x07'), std::string::npos);
}
