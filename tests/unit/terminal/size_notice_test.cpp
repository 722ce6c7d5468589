// The too-small notice in windows narrower than its sentence.
#include <gtest/gtest.h>
#include "terminal/size_notice.hpp"

namespace {

// The sentence is 53 characters long, so 53 columns hold it whole and 52 push its last word down.
// At 6 columns the seven characters of "Talvo/2" break after the slash, and the leftover "2" stays
// alone because "2 needs" would take seven.
TEST(SizeNotice, WrapsBetweenWordsAndBreaksOnlyWordsWiderThanTheWindow)
{
    struct Case {
        int columns;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {80, {"Talvo/2 needs a window of at least 80 x 25 characters"}},
        {53, {"Talvo/2 needs a window of at least 80 x 25 characters"}},
        {52, {"Talvo/2 needs a window of at least 80 x 25", "characters"}},
        {40, {"Talvo/2 needs a window of at least 80 x", "25 characters"}},
        {20, {"Talvo/2 needs a", "window of at least", "80 x 25 characters"}},
        {10, {"Talvo/2", "needs a", "window of", "at least", "80 x 25", "characters"}},
        {6, {"Talvo/", "2", "needs", "a", "window", "of at", "least", "80 x", "25", "charac", "ters"}},
        {1, {"T", "a", "l", "v", "o", "/", "2", "n", "e", "e", "d", "s", "a", "w", "i", "n", "d", "o", "w", "o", "f",
             "a", "t", "l", "e", "a", "s", "t", "8", "0", "x", "2", "5", "c", "h", "a", "r", "a", "c", "t", "e", "r", "s"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = sizeNoticeLines(c.columns);
        EXPECT_EQ(lines, c.lines) << c.columns << " columns";
        // Bytes can stand for columns because the sentence is plain ASCII. The check is
        // independent of the table, so a mistyped expected line that is too wide fails as well.
        for (const std::string& line : lines) EXPECT_LE(line.size(), static_cast<size_t>(c.columns)) << line;
    }
}

}  // namespace
