// Alt-S and Alt-N find names and descriptions; F1 shows the help window over the list.
#include <algorithm>
#include "e2e/e2e_fixture.hpp"
#include "screen/help_window.hpp"
#include "text/utf8_codec.hpp"

namespace {

using SearchAndHelp = E2ETest;

std::string keyLine(const std::string& left, const std::string& right) {
    return "║" + padRight(left, 35) + "│" + padRight(right, 34) + "║";
}

}  // namespace

TEST_F(SearchAndHelp, SearchMovesToMatchesOrSaysNotFound) {
    makeDir("s");
    for (const char* name : {"s/alpha.txt", "s/beta.txt", "s/gamma.txt", "s/readme.md"}) writeFile(name);
    writeFile("s/DESCRIPT.ION", "alpha.txt first\r\nbeta.txt Readme text\r\n");
    auto t = start({.directory = "s"});
    ASSERT_TRUE(waitForList(*t));   // .., alpha.txt, beta.txt, DESCRIPT.ION, gamma.txt, readme.md

    // Each step: keys, then what the bottom row begins with (an entry's status line, a prompt
    // or a message). The keys of a step always change the bottom row, so no wait is stale; a
    // question's answer is its own step, as keys typed before it shows never answer it.
    struct Step { std::string keys; std::string bottom; bool unchanged = false; };
    const std::vector<Step> steps = {
        {"<A-s>", "Specify Searchtext (ESC=Cancel) :"},
        {"README<Enter>", "Examine <F>ilenames, <D>escriptions or <B>oth ?"},
        {"f", "readme.md "},                                    // names only; the text is lower-cased
        {"<A-s><Enter>", "Examine <F>ilenames, <D>escriptions or <B>oth ?"},   // remembered text
        {"d", "beta.txt "},                                     // descriptions only
        {"<A-n>", "\"readme\"<D> not found. (Hit any key)"},   // nothing below beta.txt
        {"x", "beta.txt "},
        {"<C-PgUp>", ".. "},
        {"<A-s><Enter>", "Examine <F>ilenames, <D>escriptions or <B>oth ?"},
        {"b", "beta.txt "},                                     // both: the first match from the top
        {"<A-n>", "readme.md "},                                // search next skips the current entry
        {"<A-n>", "\"readme\"<B> not found. (Hit any key)"},   // and does not wrap
        {"x", "readme.md "},
        {"<A-s>", "Specify Searchtext (ESC=Cancel) :"},
        {"<Esc>", "readme.md "},                                // cancelled: the text is gone
        {"<A-n>", "readme.md ", true},                          // so search next does nothing
        {"<C-PgUp>", ".. "},
        {"<A-s>zzz<Enter>", "Examine <F>ilenames, <D>escriptions or <B>oth ?"},   // typed ahead into the prompt
        {"B", "\"zzz\"<B> not found. (Hit any key)"},
        {"<Enter>", ".. "},
    };
    for (const Step& step : steps) {
        t->type(step.keys);
        if (step.unchanged) {
            ASSERT_TRUE(t->waitForQuiet());
        }
        ASSERT_TRUE(waitForBottom(*t, step.bottom)) << "after " << step.keys;
        if (step.bottom.starts_with("Specify") || step.bottom.starts_with("Examine")) {
            EXPECT_TRUE(waitForAttribute(*t, 24, 0, 0x07)) << step.keys;
        }
        if (step.bottom.find("not found") != std::string::npos) {
            EXPECT_TRUE(waitForColours(*t, 24, repeat("W", 80))) << step.keys;
        }
    }
}

TEST_F(SearchAndHelp, HelpWindowOverTheList) {
    makeDir("h");
    writeFile("h/a.txt");
    auto t = start({.directory = "h"});
    ASSERT_TRUE(waitForList(*t));
    const std::vector<std::string> before = t->screenText();

    t->type("<F1>");   // help
    std::string path = "C:" + root + "/h";
    std::replace(path.begin(), path.end(), '/', '\\');
    ASSERT_TRUE(t->waitForRowText(22, "╚" + repeat("═", 70) + "╝"));   // the last line of the box
    ASSERT_TRUE(t->waitForRowText(21, path));
    ASSERT_TRUE(waitForAttribute(*t, 21, 5, kCurrentDir));
    const std::vector<std::pair<int, std::string>> lines = {
        {2, "╔" + repeat("═", 70) + "╗"},
        {3, "║" + padRight(std::string(30, ' ') + "Talvo/2 V1.35", 70) + "║"},
        {4, "║" + padRight(std::string(12, ' ') + "A comfortable Editor for 4OS2 Descriptionfiles", 70) + "║"},
        {6, "╟" + repeat("─", 35) + "┬" + repeat("─", 34) + "╢"},
        {7, keyLine(" ENTER changes to Sub/Top-Directory", " ALT-C Copy row to clipboard")},
        {8, keyLine(" ALT-D Change to <drive>:\\", " ALT-U Cut row to clipboard")},
        {13, keyLine(" ↑ / ↓ select row", " ALT-N Search next")},
        {15, keyLine(" ← / → Ctrl←/Ctrl→ move cursor", " ALT-E toggle Editor/POS1-Mode")},
        {17, keyLine(" PgUp,PgDn,CTRL-PgUp,CTRL-PgDn", " ALT-K toggle \"Keep last Dir.\"")},
        {18, keyLine(" F3:List F4:Edit F8:DEL  F9:Shell", " ALT-I save curr.Setup to INI-file")},
        {19, "╟" + repeat("─", 35) + "┴" + repeat("─", 34) + "╢"},
        {20, "║" + padRight("Current Working Path:", 70) + "║"},
        {21, "║" + padRight(path, 70) + "║"},
        {22, "╚" + repeat("═", 70) + "╝"},
    };
    for (const auto& [row, text] : lines) EXPECT_EQ(t->text(row, 4, 72), text) << "row " << row;   // all drawn by now
    EXPECT_EQ(t->cellChar(2, 4), U'\u2554');
    for (const auto& [row, col] : std::vector<std::pair<int, int>>{{2, 4}, {3, 40}, {21, 4}, {21, 75}, {22, 75}})
        EXPECT_EQ(t->pcAttribute(row, col), kHelpWindow) << row << "," << col;
    EXPECT_EQ(t->pcAttribute(21, 5), kCurrentDir);
    EXPECT_EQ(t->pcAttribute(21, 4 + static_cast<int>(path.size())), kCurrentDir);
    EXPECT_EQ(t->pcAttribute(2, 3), kFileRow);   // a.txt's row around the box
    EXPECT_EQ(t->rowText(1), before[1]);
    EXPECT_EQ(t->rowText(23), before[23]);

    t->type("<Down>");   // closes the box; the key does nothing else
    ASSERT_TRUE(t->waitUntil([&] { return t->screenText() == before; }, 5000, "the list as before"));
    EXPECT_TRUE(waitForColours(*t, 1, repeat("E", 80)));
}

// PgDn in the help box turns to the keys its first page leaves out, PgUp back to the first
// page as it was, the status line naming the key that turns; any other key closes the box.
TEST_F(SearchAndHelp, PgDnShowsTheHelpsPageOfFurtherKeys) {
    makeDir("h");
    writeFile("h/a.txt");
    auto t = start({.directory = "h"});
    ASSERT_TRUE(waitForList(*t));
    const std::vector<std::string> list = t->screenText();

    t->type("<F1>");
    ASSERT_TRUE(t->waitForRowText(22, "╚" + repeat("═", 70) + "╝"));
    ASSERT_TRUE(t->waitForRowText(24, "PgDn: more keys"));
    const std::vector<std::string> first = t->screenText();
    EXPECT_EQ(first[24].substr(0, 42), list[24].substr(0, 42)) << "the status line stays around the hint";
    EXPECT_EQ(first[24].substr(59), list[24].substr(59));
    const std::vector<Text> design = helpWindowLines();
    for (int line : {0, 1, 2, 4, 5, 9, 16, 17, 18, 20})
        EXPECT_EQ(t->text(2 + line, 4, 72), encodeUtf8Lossless(design[line])) << "line " << line;

    t->type("<PgDn>");
    ASSERT_TRUE(t->waitForRowText(24, "PgUp: first page"));
    const std::vector<std::pair<int, std::string>> rows = {
        {7, keyLine(" Backspace delete to the left", " F5    copy file and description")},
        {8, keyLine(" Del   delete at the cursor", " F6    move file and description")},
        {9, keyLine(" Alt-Del delete to end of line", " Ctrl-Z undo the last change")},
        {10, keyLine(" Alt-Up jump to prev EMPTY", " Ctrl-Y redo what Ctrl-Z undid")},
        {11, keyLine(" Alt-Down jump to next EMPTY", " Alt-T choose the code page")},
        {12, keyLine(" F1    this help; PgDn/PgUp pages", " Alt-Z FILE_ID.DIZ as description")},
        {13, keyLine("", " Alt-G /X texts as descriptions")},
        {18, keyLine("", "")},
    };
    for (const auto& [row, text] : rows) EXPECT_EQ(t->text(row, 4, 72), text) << "row " << row;
    for (int row : {2, 3, 4, 5, 6, 19, 20, 21, 22}) EXPECT_EQ(t->rowText(row), first[row]) << "row " << row;
    EXPECT_EQ(t->pcAttribute(9, 40), kHelpWindow);

    t->type("<PgUp>");
    ASSERT_TRUE(t->waitUntil([&] { return t->screenText() == first; }, 5000, "the first page as it was"));
    t->type("<PgDn>");
    ASSERT_TRUE(t->waitForRowText(24, "PgUp: first page"));
    t->type("<Esc>");   // closes the box; the key does nothing else
    ASSERT_TRUE(t->waitUntil([&] { return t->screenText() == list; }, 5000, "the list as before"));
    t->type("<F1>");
    ASSERT_TRUE(t->waitForRowText(24, "PgDn: more keys")) << "the program still runs: Esc only closed the box";
}

// The last search text comes back marked: a new word replaces it, a cursor key keeps it.
TEST_F(SearchAndHelp, TheLastSearchTextIsReplacedByTyping) {
    makeDir("s");
    for (const char* name : {"s/grand.jpg", "s/max.jpg", "s/grandmax.jpg"}) writeFile(name);
    auto t = start({.directory = "s"});
    ASSERT_TRUE(waitForList(*t));
    t->type("<A-s>grand<Enter>");
    ASSERT_TRUE(waitForBottom(*t, "Examine <F>ilenames"));
    t->type("f");
    ASSERT_TRUE(waitForStatus(*t, "grand.jpg"));
    t->type("<C-PgUp><A-s>");                   // "grand" again, marked: reverse on the prompt's row
    ASSERT_TRUE(waitForBottom(*t, "Specify Searchtext (ESC=Cancel) : grand"));
    EXPECT_TRUE(waitForAttribute(*t, 24, 34, 0x70));
    EXPECT_TRUE(waitForAttribute(*t, 24, 38, 0x70));
    EXPECT_TRUE(waitForAttribute(*t, 24, 39, 0x07));
    t->type("max");                             // replaces it: not "maxgrand"
    ASSERT_TRUE(t->waitUntil([&] { return rtrim(bottomRow(*t)) == "Specify Searchtext (ESC=Cancel) : max"; }, 5000,
                             "max alone in the prompt"));
    EXPECT_TRUE(waitForAttribute(*t, 24, 34, 0x07));
    t->type("<Enter>");
    ASSERT_TRUE(waitForBottom(*t, "Examine <F>ilenames"));
    t->type("f");
    ASSERT_TRUE(waitForStatus(*t, "grandmax.jpg"));
    t->type("<C-PgUp><A-s>");
    ASSERT_TRUE(waitForBottom(*t, "Specify Searchtext (ESC=Cancel) : max"));
    t->type("<End>");                           // kept for editing
    EXPECT_TRUE(waitForAttribute(*t, 24, 34, 0x07));
    t->type("<Home>grand<Enter>");
    ASSERT_TRUE(waitForBottom(*t, "Examine <F>ilenames"));
    t->type("f");
    ASSERT_TRUE(waitForStatus(*t, "grandmax.jpg"));
    t->type("<A-s><BS>");                       // Backspace deletes it whole
    ASSERT_TRUE(t->waitUntil([&] { return rtrim(bottomRow(*t)) == "Specify Searchtext (ESC=Cancel) :"; }, 5000,
                             "the prompt empty"));
    t->type("<Esc><Esc>");
    ASSERT_TRUE(t->waitForExit(5000));
}
