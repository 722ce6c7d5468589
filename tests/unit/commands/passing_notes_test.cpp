// The notes on the bottom row that wait for no key: what each says, in the warning colour,
// the cursor left in the field, and the next key acting as it always does.
#include <filesystem>
#include "commands/command_loop.hpp"
#include "screen/passing_note.hpp"
#include "text/utf8_codec.hpp"
#include "unit/editing/edit_fixture.hpp"

namespace {

class PassingNotesTest : public EditFixture {
protected:
    void SetUp() override
    {
        EditFixture::SetUp();
        writeFile("a.txt", "x");
        writeFile("b.txt", "x");
    }
    void showFiles() { show({{U"a.txt", U""}, {U"b.txt", U"bee"}}); }
    std::string bottomText() const { return rowText(24).substr(0, rowText(24).find_last_not_of(' ') + 1); }
};

TEST_F(PassingNotesTest, EachNoteShowsUntilTheNextKey)
{
    struct Case {
        const char* keys;
        std::string note;
        int cursorCol;   // where the cursor waits: the field of the row
    };
    const std::vector<Case> cases = {
        {"new<F2>", "DESCRIPT.ION saved: 2 descriptions", 23},
        {"<Down><A-y>a<F2>", "DESCRIPT.ION saved: 1 description", 23},
        {"<Down><A-y><F2>", "DESCRIPT.ION removed: no descriptions left", 23},
        {"\x13", "F2 saves the descriptions", 23},                  // Ctrl-S
        {"\x11", "Esc or Alt-X ends Talvo/2", 23},                  // Ctrl-Q
        {"<F10>", "Esc or Alt-X ends Talvo/2", 23},
        {"<Down><A-c>", "Description copied: Alt-P pastes it", 23},
        {"<A-c>", "No description to copy", 23},
        {"<A-l>20<Enter>12345678901234567890xyz", "A description holds at most 20 characters: Alt-L changes the limit", 43},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        std::filesystem::remove(tempDir + "/DESCRIPT.ION");
        programSettings.maxDescLength = 40;
        showFiles();
        console.keys(c.keys);
        ASSERT_TRUE(runUntilKeysEnd([&] { runCommandLoop(*table); }));
        EXPECT_EQ(bottomText(), c.note);
        EXPECT_EQ(attrAt(24, 0), programSettings.colors.warning);
        EXPECT_EQ(attrAt(24, 78), programSettings.colors.warning);
        EXPECT_EQ(screenGrid.cursorRow, selectedRow());
        EXPECT_EQ(screenGrid.cursorCol, c.cursorCol);

        // The next key is not swallowed: End moves the cursor, and the status line is back.
        console.keys("<End>");
        ASSERT_TRUE(runUntilKeysEnd([&] { runCommandLoop(*table); }));
        EXPECT_FALSE(passingNoteShown());
        EXPECT_EQ(utf8(gridCells(24, 0, 80)), utf8(formatStatusLine(*table, table->entries[table->currentIndex])));
        EXPECT_EQ(attrAt(24, 0), programSettings.colors.bottomRow);
        const int length = static_cast<int>(entryDescription(*table, table->entries[table->currentIndex]).size());
        EXPECT_EQ(screenGrid.cursorCol, 23 + length);
    }
}

// The next key acts before anything else can: a search prompt opens over the note, a
// character is typed, Esc ends.
TEST_F(PassingNotesTest, TheKeyAfterANoteActs)
{
    struct Case {
        const char* keys;
        std::string bottom;   // after the key
    };
    const std::vector<Case> cases = {
        {"<F10><A-s>", "Specify Searchtext (ESC=Cancel) :"},
        {"<F10>q", "a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        showFiles();
        console.keys(c.keys);
        ASSERT_TRUE(runUntilKeysEnd([&] { runCommandLoop(*table); }));
        EXPECT_EQ(bottomText().substr(0, c.bottom.size()), c.bottom);
    }
    EXPECT_EQ(gridCells(1, 23, 2), U"q ");
    console.keys("<F10><Esc>y");
    EXPECT_EQ(runCommandLoop(*table), 0);
    EXPECT_TRUE(console.script.empty());
}

// A paste past the limit: the note comes once and stays while the rest of it is refused; a
// character taken again ends it.
TEST_F(PassingNotesTest, ThePasteCutAtTheLimitSaysSoOnce)
{
    programSettings.maxDescLength = 20;
    showFiles();
    console.keys(std::string(25, 'p'));
    ASSERT_TRUE(runUntilKeysEnd([&] { runCommandLoop(*table); }));
    EXPECT_EQ(bottomText(), "A description holds at most 20 characters: Alt-L changes the limit");
    EXPECT_EQ(gridCells(1, 23, 21), Text(20, U'p') + U" ");
    console.keys("<BS>q");
    ASSERT_TRUE(runUntilKeysEnd([&] { runCommandLoop(*table); }));
    EXPECT_FALSE(passingNoteShown());
    EXPECT_EQ(utf8(gridCells(24, 0, 80)), utf8(formatStatusLine(*table, table->entries[0])));
}

}  // namespace
