/*
 * Tests the text search over the entry list, first through direct calls of startSearch and
 * searchNext and then through the command loop with Alt-S and Alt-N. Both functions return the
 * index of the hit or -1 and leave the selection alone; moving to the hit is the loop's part. They
 * share searchText and searchScope, which one search leaves behind for the next, so the
 * table-driven tests set both before each call. Keys for the prompts and for the not-found message
 * must be queued before the call.
 */
#include "commands/command_loop.hpp"
#include "commands/search.hpp"
#include "screen/message_row.hpp"
#include "unit/editing/edit_fixture.hpp"

namespace {

class SearchTest : public EditFixture {
protected:
    // "read" occurs in the name of entry 1 and in the description of entry 2, so the hit tells
    // which scope was searched.
    void showEntries(int index = 0)
    {
        show({{U"..", U"", true},
              {U"readme.txt", U""},
              {U"Notes.doc", U"Meeting READ later"},
              {U"umlaut", U"\u00C4rger"},
              {U"last", U"x"}},
             index);
    }
};

TEST_F(SearchTest, StartSearch)
{
    struct Case {
        const char* what; Text remembered; int cur; const char* keys; int found; Text textAfter; char32_t scope;
    };
    // A search that finds nothing needs one more key for its message, hence the final Enter in
    // those cases. Cancelling empties the text but keeps the scope, here the B set below.
    const std::vector<Case> cases = {
        {"upper-case text finds a lower-case name", U"", 0, "READ<Enter>f", 1, U"read", U'F'},
        {"descriptions only", U"", 0, "READ<Enter>d", 2, U"read", U'D'},
        {"first match from the top, even past the current entry", U"", 2, "read<Enter>B", 1, U"read", U'B'},
        {"the remembered text is the initial text", U"notes", 0, "<Enter>f", 2, U"notes", U'F'},
        {"the scope question takes only F, D or B", U"", 0, "meet<Enter>x<Enter><Esc>d", 2, U"meet", U'D'},
        // F10 and F8 have the scan codes of 'D' and 'B': extended keys are no letters.
        {"extended keys at the scope question", U"", 0, "doc<Enter><F10><F8>f", 2, U"doc", U'F'},
        {"only A-Z are lower-cased", U"", 0, "\xC3\x84RGER<Enter>d", 3, U"\u00C4rger", U'D'},
        {"Esc cancels and forgets the text", U"old", 0, "x<Esc>", -1, U"", U'B'},
        {"Enter on an empty text cancels", U"", 0, "<Enter>", -1, U"", U'B'},
        {"not found", U"", 0, "zzz<Enter>b<Enter>", -1, U"zzz", U'B'},
        {"descriptions only: a name never matches", U"", 0, "txt<Enter>d<Enter>", -1, U"txt", U'D'},
    };
    for (const Case& c : cases) {
        showEntries(c.cur);
        searchText = c.remembered;
        searchScope = U'B';
        console.keys(c.keys);
        EXPECT_EQ(startSearch(*table), c.found) << c.what;
        EXPECT_EQ(utf8(searchText), utf8(c.textAfter)) << c.what;
        EXPECT_EQ(searchScope, c.scope) << c.what;
        EXPECT_EQ(table->currentIndex, c.cur) << c.what;   // the loop moves, not the search
        // A key left over would mean that a prompt or message closed earlier than expected.
        EXPECT_TRUE(console.script.empty()) << c.what;
        EXPECT_EQ(utf8(gridCells(24, 0, 80)), utf8(formatStatusLine(*table, currentEntry(*table)))) << c.what;
    }
}

TEST_F(SearchTest, SearchNext)
{
    // The search starts at the entry after cur and stops at the last one: from entry 2 "read" is
    // not found, although entry 1 has it.
    struct Case { int cur; Text text; char32_t scope; const char* keys; int found; };
    const std::vector<Case> cases = {
        {1, U"read", U'B', "", 2},            // skips the current entry
        {0, U"read", U'F', "", 1},
        {2, U"read", U'B', "<Enter>", -1},    // no wrap to the top
        {4, U"x", U'B', "<Enter>", -1},       // on the last entry: not found at once
        {0, U"e", U'D', "", 2},               // ".." and readme.txt have no description
    };
    for (const Case& c : cases) {
        showEntries(c.cur);
        searchText = c.text;
        searchScope = c.scope;
        console.keys(c.keys);
        EXPECT_EQ(searchNext(*table), c.found) << utf8(c.text) << " from " << c.cur;
        EXPECT_TRUE(console.script.empty()) << utf8(c.text) << " from " << c.cur;
    }
}

TEST_F(SearchTest, PromptsAndNotFoundMessage)
{
    showEntries();
    searchText = U"abc";
    runUntilKeysEnd([&] { startSearch(*table); });
    // The prompt is 33 characters long, so after one blank the remembered text starts at column
    // 34, with the cursor on its first character.
    EXPECT_EQ(utf8(gridCells(24, 0, 79)), utf8(pad79(U"Specify Searchtext (ESC=Cancel) :")).replace(34, 3, "abc"));
    EXPECT_EQ(attrAt(24, 0), 7);
    EXPECT_EQ(screenGrid.cursorCol, 34);

    // "q" is no valid scope: it is shown at column 48, but the question stays open.
    console.keys("<Enter>q");
    runUntilKeysEnd([&] { startSearch(*table); });
    EXPECT_EQ(utf8(gridCells(24, 0, 79)),
              utf8(pad79(U"Examine <F>ilenames, <D>escriptions or <B>oth ?")).replace(48, 1, "q"));
    EXPECT_EQ(attrAt(24, 0), 7);
    EXPECT_EQ(screenGrid.cursorCol, 48);

    // The cursor starts before the remembered "abc", so three Del empty the field. The message
    // then shows the new text in lower case.
    console.keys("<Del><Del><Del>READx<Enter>f");
    runUntilKeysEnd([&] { startSearch(*table); });
    EXPECT_EQ(utf8(gridCells(24, 0, 79)), utf8(pad79(U"\"readx\"<F> not found. (Hit any key)")));
    EXPECT_EQ(attrAt(24, 0), programSettings.colors.warning);
    EXPECT_EQ(screenGrid.cursorCol, 70);
}

// Matching on the rows' packed bytes finds characters, never pieces of them.
TEST_F(SearchTest, MatchesWholeCharactersOnly)
{
    // A byte kept raw has its own value above kRawByteBase, so 0xE9 differs from the character
    // U+00E9, and "café" must skip entry 1 and find entry 2.
    const Text rawName = {U'c', U'a', U'f', kRawByteBase + 0xE9};
    struct Case { const char* what; Text text; char32_t scope; int found; };
    const std::vector<Case> cases = {
        {"a raw byte is not the character of that value", U"caf\u00E9", U'F', 2},
        {"a raw byte finds itself", rawName, U'F', 1},
        {"only A-Z fold, on either side", U"\u00E4rger", U'D', -1},
        {"a character beyond the first plane", U"\U0001F600", U'D', 3},
    };
    for (const Case& c : cases) {
        show({{U"..", U"", true}, {rawName, U""}, {U"Caf\u00E9", U"\u00C4rger"}, {U"smile", U"\U0001F600\u00C0"}});
        searchText = c.text;
        searchScope = c.scope;
        // Answers the not-found message; a search with a hit leaves it unread, so the script is
        // not checked here.
        console.keys("<Enter>");
        EXPECT_EQ(searchNext(*table), c.found) << c.what;
    }
}

// Alt-S and Alt-N cover every row of a directory far past the old 600.
TEST_F(SearchTest, SearchReachesEveryEntry)
{
    std::vector<Row> rows;
    for (int i = 0; i < 1500; ++i) rows.push_back({U"f" + numberText(i), i == 1400 || i == 1499 ? U"the needle" : U"hay"});
    show(rows);
    // Alt-S finds entry 1400 and the first Alt-N entry 1499. The second finds nothing, and Esc
    // just closes its message, so the selection stays on 1499.
    console.keys("<A-s>NEEDLE<Enter>d<A-n><A-n><Esc>");
    runUntilKeysEnd([&] { runCommandLoop(*table); });
    EXPECT_EQ(table->currentIndex, 1499);
    EXPECT_NE(rowText(0).find("Entry 1500/1500"), std::string::npos) << rowText(0);
}

TEST_F(SearchTest, TheLoopMovesToTheHitAndAltNGoesOn)
{
    show({{U"a1", U""}, {U"b", U""}, {U"a2", U""}, {U"a3", U""}});
    // The search starts at the top and hits a1, the current entry; the two Alt-N then go to a2 and
    // a3, past "b".
    console.keys("<A-s>a<Enter>f<A-n><A-n>");
    runUntilKeysEnd([&] { runCommandLoop(*table); });
    EXPECT_EQ(table->currentIndex, 3);

    // After a cancelled search Alt-N does nothing, not even the not-found message.
    show({{U"a1", U""}, {U"b", U""}});
    // If Alt-N showed a message, the last Esc would close that instead of ending the loop.
    console.keys("<A-s><Esc><A-n><Esc>");
    EXPECT_EQ(runCommandLoop(*table), 0);
    EXPECT_EQ(table->currentIndex, 0);
}

}  // namespace
