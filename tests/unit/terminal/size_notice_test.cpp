// The too-small notice in windows narrower than its sentences, and the keys that leave there.
#include <gtest/gtest.h>
#include "terminal/size_notice.hpp"

namespace {

// Pins how the too-small notice is laid out for a given width and which keys end the program while
// it shows. One table feeds widths from 80 columns down to 6 to sizeNoticeLines and compares whole
// line lists, with a one-column run checked apart. A second table gives leavesUnderNotice a prefix
// and code pair and expects yes or no.
TEST(SizeNotice, WrapsBetweenWordsAndBreaksOnlyWordsWiderThanTheWindow)
{
    struct Case {
        int columns;
        std::vector<std::string> lines;
    };
    const std::string leave = "or press Ctrl-C to leave (edits are kept)";
    // The widths sit on the edges: the first sentence is 53 characters long, so it fits at 53 and
    // loses "characters" at 52; the second is 41 long and drops "kept)" at 40. At 6 even "Talvo/2"
    // is too wide and splits after six characters.
    const std::vector<Case> cases = {
        {80, {"Talvo/2 needs a window of at least 80 x 25 characters", leave}},
        {53, {"Talvo/2 needs a window of at least 80 x 25 characters", leave}},
        {52, {"Talvo/2 needs a window of at least 80 x 25", "characters", leave}},
        {41, {"Talvo/2 needs a window of at least 80 x", "25 characters", leave}},
        {40, {"Talvo/2 needs a window of at least 80 x", "25 characters", "or press Ctrl-C to leave (edits are", "kept)"}},
        {20, {"Talvo/2 needs a", "window of at least", "80 x 25 characters", "or press Ctrl-C to", "leave (edits are", "kept)"}},
        {10, {"Talvo/2", "needs a", "window of", "at least", "80 x 25", "characters", "or press", "Ctrl-C to", "leave",
              "(edits are", "kept)"}},
        {6, {"Talvo/", "2", "needs", "a", "window", "of at", "least", "80 x", "25", "charac", "ters", "or", "press",
             "Ctrl-C", "to", "leave", "(edits", "are", "kept)"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = sizeNoticeLines(c.columns);
        EXPECT_EQ(lines, c.lines) << c.columns << " columns";
        for (const std::string& line : lines) EXPECT_LE(line.size(), static_cast<size_t>(c.columns)) << line;
    }
    // At one column no space survives, because a wrap swallows the space it falls on, so the
    // joined lines give back the letters alone.
    std::string letters;
    for (const std::string& line : sizeNoticeLines(1)) letters += line;
    EXPECT_EQ(letters, "Talvo/2needsawindowofatleast80x25charactersorpressCtrl-Ctoleave(editsarekept)");
}

TEST(SizeNotice, OnlyCtrlCCtrlQAndAltXLeave)
{
    struct Case {
        Key key;
        bool leaves;
    };
    // Prefix and code count together: {0, 0x2D} leaves, while a plain 'x' or 'q' with prefix -1
    // does not.
    const Case cases[] = {
        {{-1, 3}, true},          {{-1, 17}, true},          {{0, 0x2D}, true},       {{-1, 27}, false},
        {{-1, 'q'}, false},       {{-1, 'x'}, false},        {{-1, 28}, false},       {{0, scan::F10}, false},
        {{0, scan::F2}, false},   {{0xE0, scan::Down}, false}, {{-1, 13}, false},     {{0, 0x10}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(leavesUnderNotice(c.key), c.leaves) << c.key.prefix << ":" << c.key.code;
}

}  // namespace
