/*
 * Checks how many screen columns characters take, and the cutting and padding of text built on
 * that. charColumns gives 0, 1 or 2 for a character, textColumns adds these up, and fitColumns and
 * charsFittingColumns must never split a wide character or part a mark from its base. Results are
 * compared as hex because marks and wide characters are hard to tell apart in a failure message.
 */
#include <gtest/gtest.h>
#include "code_points.hpp"

#include "platform/char_width.hpp"

namespace {

TEST(CharWidth, ColumnsPerCharacter)
{
    struct Case { char32_t c; int columns; };
    // Several values sit on the edge of a range: 0xD7A3 takes two columns and 0xD7A4 one, and
    // likewise 0xFF60 and 0xFF61, 0x3FFFD and 0x3FFFE.
    const std::vector<Case> cases = {
        {U'a', 1}, {0x0000, 1}, {0x0004, 1}, {0x001B, 1}, {0x007F, 1}, {0x009B, 1}, {0x00E9, 1},
        {0x2500, 1}, {0x263C, 1}, {0x00AD, 1},
        {0x0300, 0}, {0x036F, 0}, {0x0489, 0}, {0x05BD, 0}, {0x200B, 0}, {0x200D, 0},
        {0x20D7, 0}, {0xFE0F, 0}, {0x1160, 0}, {0xE0100, 0}, {0x302A, 0}, {0x3099, 0},
        {0x1100, 2}, {0x2E80, 2}, {0x3000, 2}, {0x4E2D, 2}, {0xA4CF, 2}, {0xAC00, 2},
        {0xD7A3, 2}, {0xF900, 2}, {0xFE30, 2}, {0xFF01, 2}, {0xFF60, 2}, {0xFFE6, 2},
        {0x1F300, 2}, {0x1F600, 2}, {0x1F64F, 2}, {0x1F9FF, 2}, {0x20000, 2}, {0x2FFFD, 2},
        {0x3FFFD, 2},
        {0x303F, 1}, {0xFF61, 1}, {0xD7A4, 1}, {0x1F321, 1}, {0x3FFFE, 1}, {0x10FFFF, 1},
        {0xDC80, 1}, {0xDCFF, 1}, {0xD800, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(charColumns(c.c), c.columns) << hex(Text(1, c.c));
    // 1 for the e, 0 for its mark, 2 for the wide character and 1 for the exclamation mark.
    EXPECT_EQ(textColumns(U"e\u0301\u4E2D!"), 4);
}

TEST(CharWidth, FitColumnsCutsAndPadsToExactWidth)
{
    struct Case { Text text; int columns; Text expected; };
    const std::vector<Case> cases = {
        {U"abc", 5, U"abc  "},
        {U"abcdef", 3, U"abc"},
        {U"", 2, U"  "},
        {U"abc", 0, U""},
        {U"ab\u4E2D", 4, U"ab\u4E2D"},
        {U"ab\u4E2D", 3, U"ab "},                       // wide character at the edge
        {U"\u4E2D\u4E2D", 3, U"\u4E2D "},
        {U"\u4E2D", 1, U" "},
        {U"e\u0301x", 1, U"e\u0301"},                   // mark stays with its base
        {U"a\u4E2D\u0301b", 3, U"a\u4E2D\u0301"},
        {U"ab\u4E2D\u0301", 3, U"ab "},                 // mark goes with the cut base
        {U"\U0001F600x", 2, U"\U0001F600"},
    };
    for (const auto& c : cases) {
        const Text fitted = fitColumns(c.text, c.columns);
        EXPECT_EQ(hex(fitted), hex(c.expected)) << hex(c.text) << " in " << c.columns;
        EXPECT_EQ(textColumns(fitted), c.columns) << hex(c.text);
    }
}

TEST(CharWidth, CharsFittingColumnsFromStart)
{
    struct Case { Text text; size_t start; int columns; size_t length; };
    // From index 1 with 2 columns, b takes one and the wide character no longer fits, so the
    // length is 1; with 3 columns it is 2. Marks cost no column and are counted along with their
    // base.
    const std::vector<Case> cases = {
        {U"ab\u4E2Dcd", 0, 2, 2},
        {U"ab\u4E2Dcd", 1, 2, 1},
        {U"ab\u4E2Dcd", 1, 3, 2},
        {U"ab\u4E2Dcd", 2, 10, 3},
        {U"ab", 2, 5, 0},
        {U"a\u0301\u0302b", 0, 1, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(charsFittingColumns(c.text, c.start, c.columns), c.length)
            << hex(c.text) << " from " << c.start << " in " << c.columns;
}

}  // namespace
