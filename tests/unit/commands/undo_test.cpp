#include "commands/command_loop.hpp"
#include "state/description_undo.hpp"
#include "unit/editing/edit_fixture.hpp"

namespace {

class UndoTest : public EditFixture {
protected:
    void SetUp() override
    {
        EditFixture::SetUp();
        for (const char* name : {"a", "b", "c"}) writeFile(name, "x");
    }
    void showRows() { show({{U"a", U"one"}, {U"b", U"two"}, {U"c", U"three"}}); }
    // The command loop over keys, on the three rows as they start and with no change to undo.
    void runKeysOnFreshRows(const char* keys)
    {
        forgetDescriptionChange();
        showRows();
        console.keys(keys);
        runUntilKeysEnd([&] { runCommandLoop(*table); });
    }
    std::vector<std::string> descriptions() const
    {
        std::vector<std::string> texts;
        for (const DirEntry& e : table->entries) texts.push_back(utf8(entryDescription(*table, e)));
        return texts;
    }
};

// Ctrl-Z arrives as the character 0x1A, Ctrl-Y as 0x19. Taken back to the texts as read, nothing is left to
// save: the modified mark goes.
TEST_F(UndoTest, TakesBackTheLastChangeAndBringsItAgain)
{
    using Texts = std::vector<std::string>;
    struct Case { const char* keys; Texts after; int selected; int modified; };
    const std::vector<Case> cases = {
        {"\x1a", {"one", "two", "three"}, 0, 0},                       // nothing to take back
        {"xy<Down>\x1a", {"one", "two", "three"}, 0, 0},              // typing, then another row
        {"xy\x1a", {"one", "two", "three"}, 0, 0},                    // typing, still on the row
        {"xy<Down>\x1a\x19", {"xyone", "two", "three"}, 0, 1},        // Ctrl-Y: redone
        {"xy<Down>\x1a\x19\x1a", {"one", "two", "three"}, 0, 0},      // back and forth
        {"x<End>y<Home><Del><Down>\x1a", {"one", "two", "three"}, 0, 0},   // a run is one change
        {"x<Down>y<Up>\x1a", {"xone", "two", "three"}, 1, 1},         // the last run first
        {"x<Down>y<Up>\x1a\x1a", {"one", "two", "three"}, 0, 0},     // then the one before
        {"x<F2>y\x1a", {"xone", "two", "three"}, 0, 0},               // a command ends the run (saved)
        {"x<A-e>y\x1a", {"xone", "two", "three"}, 0, 1},             // so does one on the row
        {"x<Ins>y\x1a", {"xone", "two", "three"}, 0, 1},
        {"<End>  <A-e>\x1a", {"one", "two", "three"}, 0, 0},          // trailing blanks are no change
        {"<End>x <A-e><Down>\x1a\x19", {"onex", "two", "three"}, 0, 1},   // nor part of one
        {"x<A-e>\x1a", {"one", "two", "three"}, 0, 0},               // nothing after it: the run before
        {"<A-y>\x1a", {"one", "two", "three"}, 0, 0},                 // Alt-Y, selection moved on
        {"<A-y><Down>\x1a\x19", {"", "two", "three"}, 0, 1},          // Alt-Y redone
        {"<A-c><Down><A-p>\x1a", {"one", "two", "three"}, 1, 0},      // Alt-P
        {"<Down><A-u><Down>\x1a", {"one", "two", "three"}, 1, 0},     // Alt-U
        {"<A-c><Down><Down><A-p>z<Up>\x1a", {"one", "two", "one"}, 2, 1},   // typing after Alt-P
    };
    for (const Case& c : cases) {
        programSettings.insertMode = 1;
        programSettings.editorMode = 0;
        runKeysOnFreshRows(c.keys);
        EXPECT_EQ(descriptions(), c.after) << c.keys;
        EXPECT_EQ(table->currentIndex, c.selected) << c.keys;
        EXPECT_EQ(table->modified, c.modified) << c.keys;
        const int row = table->currentIndex + 1;
        EXPECT_EQ(rowText(row).substr(23, c.after[c.selected].size()), c.after[c.selected]) << c.keys;
        EXPECT_EQ(gridCells(0, 77, 1) == Text(1, U'\u263c'), c.modified == 1) << c.keys;
    }
}

// F8 moves the rows below the deleted one up: the change follows its row, and goes with it.
TEST_F(UndoTest, DeletedRowsNeverTakeAnotherRowsText)
{
    using Texts = std::vector<std::string>;
    struct Case { const char* keys; Texts after; int selected; };
    const std::vector<Case> cases = {
        {"<Down><Down>z<Up><Up><F8>y\x1a", {"two", "three"}, 1},    // a row above it went
        {"z<Down><F8>y\x1a", {"one", "three"}, 0},                  // a row below it went
        {"<Down>z<F8>y\x1a", {"one", "three"}, 1},                  // the row itself went: forgotten
    };
    for (const Case& c : cases) {
        for (const char* name : {"a", "b", "c"}) writeFile(name, "x");
        runKeysOnFreshRows(c.keys);
        EXPECT_EQ(descriptions(), c.after) << c.keys;
        EXPECT_EQ(table->currentIndex, c.selected) << c.keys;
    }
}

// Another pass starts from nothing: a change of the last table is never written into this one.
TEST_F(UndoTest, ANewPassForgetsTheChange)
{
    showRows();
    console.keys("xy");
    runUntilKeysEnd([&] { runCommandLoop(*table); });
    showRows();
    console.keys("\x1a");
    runUntilKeysEnd([&] { runCommandLoop(*table); });
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(table->modified, 0);
}

}  // namespace
