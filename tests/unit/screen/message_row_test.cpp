// The bottom row as message and question row.
#include "screen/message_row.hpp"
#include "screen_test_support.hpp"

namespace {

TEST_F(ScreenTest, BottomRowMessageStaysOnItsRow)
{
    showBottomRow(pad79(U"Saved."), 78);
    EXPECT_EQ(utf8(gridCells(24, 0, 80)), "Saved." + std::string(74, ' '));
    EXPECT_EQ(rowAttrs(24, {{78, 'W'}}), std::string(80, 'W'));
    // The text is cut at 79 characters so that the last cell of the screen's bottom row stays
    // blank, yet that cell still gets the row's colour, as the check above shows.
    showBottomRow(Text(100, U'x'), 7);
    EXPECT_EQ(gridCells(24, 0, 80), Text(79, U'x') + U" ");
    showBottomRow(U"ab\x1b[2J\ncd", 7);   // a file name's control characters show as glyphs
    EXPECT_EQ(gridCells(24, 0, 9), U"ab←[2J◙cd");
    EXPECT_EQ(cursorRow(), 24);
    EXPECT_TRUE(screenGrid.pendingScrolls.empty());
}

TEST_F(ScreenTest, AskLettersIgnoresOtherKeysUntilAnAcceptedLetter)
{
    const std::vector<std::pair<const char*, char32_t>> cases = {
        {"y", U'Y'}, {"n", U'N'}, {"Cq", U'C'}, {"<F1><Enter>x<Esc>n", U'N'}, {"<A-y>y", U'Y'},
    };
    for (const auto& [keys, expected] : cases) {
        // A call stops at the first accepted letter, so "Cq" leaves the q behind, which the next
        // case would otherwise read. Small letters are accepted and returned as capitals, but
        // Alt-Y does not count as y.
        console.script.clear();
        console.keys(keys);
        EXPECT_EQ(askLetters("YNC"), expected) << keys;
    }
}

TEST_F(ScreenTest, Pad79)
{
    EXPECT_EQ(pad79(U"ab"), U"ab" + Text(77, U' '));
    EXPECT_EQ(pad79(Text(90, U'z')), Text(79, U'z'));
}

}  // namespace
