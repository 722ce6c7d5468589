/*
 * Checks how many terminal columns characters take and what a cell shows for them, first one
 * character at a time and then for whole texts. Tables of single code points pin the classes, and
 * a sweep over the full Unicode range checks that width, shown character and printability agree
 * with each other. The later tests build on those widths: summing them over a text, choosing which
 * zero-width characters are sent as marks, and cutting or padding a text to a column count.
 * Failure messages print code points through hex, since many of these characters are invisible.
 */
#include <gtest/gtest.h>
#include "code_points.hpp"
#include "text/char_width.hpp"
#include "text/cp437.hpp"
#include "text/display_char.hpp"

namespace {

// Columns per character and what the cell shows, from the C library's UTF-8 table whatever
// the locale in force.
TEST(CharWidth, ColumnsAndShownCharacterPerClass)
{
    constexpr char32_t kReplacement = 0xFFFD;
    struct Case { char32_t c; int columns; char32_t shown; const char* what; };
    // Each row gives a code point, its width and the character its cell shows. Controls below 0x20
    // and 0x7F appear as CP437 glyphs, so 0x04 shows U+2666, while C1 controls, surrogates,
    // unassigned code points and values past 0x10FFFF show U+FFFD. All of these take one column,
    // the width of the character that replaces them. Private use characters are shown as
    // themselves.
    const std::vector<Case> cases = {
        {U'a', 1, U'a', "ASCII"}, {U'~', 1, U'~', "ASCII"},
        {0x0000, 1, glyph(0x00), "control as its glyph"}, {0x0004, 1, 0x2666, "control as its glyph"},
        {0x001B, 1, 0x2190, "control as its glyph"}, {0x007F, 1, 0x2302, "control as its glyph"},
        {0x009B, 1, kReplacement, "C1 control"}, {0x00E9, 1, 0x00E9, "Latin"}, {0x00AD, 1, 0x00AD, "soft hyphen"},
        {0x2500, 1, 0x2500, "box drawing"}, {0x263C, 1, 0x263C, "CP437 glyph"},
        {0x0300, 0, 0x0300, "combining mark"}, {0x036F, 0, 0x036F, "combining mark"},
        {0x0489, 0, 0x0489, "enclosing mark"}, {0x05BD, 0, 0x05BD, "Hebrew point"},
        {0x20D7, 0, 0x20D7, "combining mark for symbols"}, {0x302A, 0, 0x302A, "ideographic tone mark"},
        {0x3099, 0, 0x3099, "kana voiced mark"}, {0x1AB0, 0, 0x1AB0, "combining mark, extended"},
        {0x093F, 1, 0x093F, "Devanagari spacing vowel sign"}, {0x0903, 1, 0x0903, "spacing mark"},
        {0x0BBE, 1, 0x0BBE, "Tamil spacing vowel sign"},
        {0x200B, 0, 0x200B, "zero width space"}, {0x200C, 0, 0x200C, "zero width non-joiner"},
        {0x200D, 0, 0x200D, "zero width joiner"}, {0x2060, 0, 0x2060, "word joiner"},
        {0xFEFF, 0, 0xFEFF, "zero width no-break space"}, {0xFE0E, 0, 0xFE0E, "text presentation selector"},
        {0xFE0F, 0, 0xFE0F, "emoji presentation selector"}, {0xE0100, 0, 0xE0100, "variation selector 17"},
        {0xE0061, 0, 0xE0061, "tag"},
        {0x4E2D, 2, 0x4E2D, "CJK ideograph"}, {0x3000, 2, 0x3000, "ideographic space"},
        {0x2E80, 2, 0x2E80, "CJK radical"}, {0xF900, 2, 0xF900, "CJK compatibility"},
        {0xFE30, 2, 0xFE30, "CJK compatibility form"}, {0xFF01, 2, 0xFF01, "fullwidth form"},
        {0xFF60, 2, 0xFF60, "fullwidth form"}, {0xFFE6, 2, 0xFFE6, "fullwidth sign"},
        {0x20000, 2, 0x20000, "CJK extension B"}, {0x303F, 1, 0x303F, "half fill space"},
        {0xFF61, 1, 0xFF61, "halfwidth form"},
        {0x1100, 2, 0x1100, "Hangul leading jamo"}, {0x115F, 2, 0x115F, "Hangul leading filler"},
        {0x1160, 0, 0x1160, "Hangul vowel jamo"}, {0x11A7, 0, 0x11A7, "Hangul vowel jamo"},
        {0x11A8, 0, 0x11A8, "Hangul trailing jamo"}, {0x11FF, 0, 0x11FF, "Hangul trailing jamo"},
        {0xD7B0, 0, 0xD7B0, "Hangul vowel jamo, extended"}, {0xA960, 2, 0xA960, "Hangul leading jamo, extended"},
        {0xAC00, 2, 0xAC00, "Hangul syllable"}, {0xD7A3, 2, 0xD7A3, "Hangul syllable"},
        {0x1F600, 2, 0x1F600, "emoji"}, {0x1F300, 2, 0x1F300, "emoji"}, {0x1F9FF, 2, 0x1F9FF, "emoji"},
        {0x231A, 2, 0x231A, "emoji from the BMP"}, {0x2614, 2, 0x2614, "emoji from the BMP"},
        {0x2764, 1, 0x2764, "emoji shown as text by default"}, {0x263A, 1, 0x263A, "emoji shown as text by default"},
        {0x1F321, 1, 0x1F321, "emoji shown as text by default"}, {0x1F1E6, 1, 0x1F1E6, "regional indicator"},
        {0x1F3FB, 2, 0x1F3FB, "skin tone modifier"},
        {0x0378, 1, kReplacement, "unassigned"}, {0x50000, 1, kReplacement, "unassigned plane"},
        {0xFDD0, 1, kReplacement, "noncharacter"}, {0xFFFE, 1, kReplacement, "noncharacter"},
        {0x2FFFE, 1, kReplacement, "noncharacter"}, {0x10FFFF, 1, kReplacement, "noncharacter"},
        {0xE000, 1, 0xE000, "private use"}, {0xF8FF, 1, 0xF8FF, "private use"},
        {0xF0000, 1, 0xF0000, "private use plane"}, {0x10FFFD, 1, 0x10FFFD, "private use plane"},
        {0xD800, 1, kReplacement, "surrogate"}, {0xDC80, 1, kReplacement, "raw byte"},
        {0xDCFF, 1, kReplacement, "raw byte"}, {0x110000, 1, kReplacement, "past Unicode"},
        {0xFFFFFFFF, 1, kReplacement, "past Unicode"},
        // Wide symbols and zero-width format controls that older width tables count as one column.
        {0x4DC0, 2, 0x4DC0, "hexagram"}, {0x3248, 2, 0x3248, "circled number on a black square"},
        {0xFFF9, 0, 0xFFF9, "interlinear annotation anchor"}, {0x180E, 0, 0x180E, "Mongolian vowel separator"},
        {0x206A, 0, 0x206A, "deprecated format control"}, {0x13430, 0, 0x13430, "Egyptian format control"},
        {0x1D173, 0, 0x1D173, "musical format control"},
        {0x202E, 1, kReplacement, "bidi control"}, {0x2066, 1, kReplacement, "bidi isolate"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(charColumns(c.c), c.columns) << hex(Text(1, c.c)) << " " << c.what;
        EXPECT_EQ(displayChar(c.c), c.shown) << hex(Text(1, c.c)) << " " << c.what;
    }
}

TEST(CharWidth, TextColumnsAddUpPerCharacter)
{
    struct Case { Text text; int columns; const char* what; };
    // Widths are summed per code point, with no joining into clusters. The first row is 1 + 0 + 2
    // + 1 = 4, and the family is 2 + 0 + 2 + 0 + 2 = 6 although some fonts draw it as one picture.
    // A selector does not change the width of the character before it, so U+2764 stays at 1 and
    // U+231A at 2.
    const std::vector<Case> cases = {
        {U"e\u0301\u4E2D!", 4, "mark, wide, narrow"},
        {U"\u2764\uFE0F", 1, "text emoji with VS16: the selector adds no column"},
        {U"\u231A\uFE0E", 2, "wide emoji with VS15"},
        {U"\U0001F468\u200D\U0001F469\u200D\U0001F467", 6, "family joined by ZWJ: each person on its own"},
        {U"\U0001F44D\U0001F3FD", 4, "emoji with skin tone"},
        {U"\U0001F1EB\U0001F1F7", 2, "flag of two regional indicators"},
        {U"\u1112\u1161\u11AB", 2, "conjoining jamo make one syllable"},
        {U"\u0915\u093F", 2, "Devanagari consonant with spacing vowel sign"},
    };
    for (const auto& c : cases) EXPECT_EQ(textColumns(c.text), c.columns) << hex(c.text) << " " << c.what;
}

// Every code point: 0, 1 or 2 columns, the same as what the cell shows, and a zero-width
// character is always shown as itself (it rides on its base). The characters below U+0300,
// which skip the table, are all printable in it.
TEST(CharWidth, EveryCodePointAgreesWithWhatItShows)
{
    // The range includes the surrogates, so lone ones and raw bytes are covered too. The last
    // value is far below the limit of char32_t, so the increment cannot wrap and the loop ends.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const int columns = charColumns(c);
        const char32_t shown = displayChar(c);
        // The shown character must be as wide as the original, or the cells after it would no
        // longer line up with the computed columns. U+009B, for example, takes 1 column and is
        // shown as U+FFFD, which also takes 1. A zero-width character replaced by U+FFFD would
        // gain a column, hence the demand that it stays itself.
        if (columns < 0 || columns > 2 || charColumns(shown) != columns || (columns == 0 && shown != c) ||
            !isPrintableChar(shown)) {
            ADD_FAILURE() << hex(Text(1, c)) << " takes " << columns << " columns, shown as " << hex(Text(1, shown));
            // Stopping at the first mismatch keeps a broken table from producing up to a million
            // messages.
            return;
        }
    }
    for (char32_t c = 0xA0; c < 0x300; ++c) EXPECT_TRUE(isPrintableChar(c)) << hex(Text(1, c));
    // C1 controls are the gap between ASCII and U+00A0 and must stay unprintable, which matches
    // the U+FFFD expected for U+009B in the first table.
    for (char32_t c = 0x80; c < 0xA0; ++c) EXPECT_FALSE(isPrintableChar(c)) << hex(Text(1, c));
}

TEST(CharWidth, OnlyVisibleZeroWidthCharactersGoOutAsMarks)
{
    struct Case { char32_t c; bool sent; const char* what; };
    // Zero width alone is not enough to be sent: joiners, selectors, tags and annotation anchors
    // take no column either, yet are held back. U+202E fails for another reason, as it counts as
    // one column and is shown as U+FFFD.
    const std::vector<Case> cases = {
        {0x0301, true, "combining acute"}, {0x20D7, true, "combining mark for symbols"},
        {0x3099, true, "kana voiced mark"}, {0x1160, true, "Hangul vowel jamo"}, {0x11A8, true, "Hangul trailing jamo"},
        {0x200D, false, "zero width joiner"}, {0x200C, false, "zero width non-joiner"},
        {0x200B, false, "zero width space"}, {0x2060, false, "word joiner"}, {0xFEFF, false, "byte order mark"},
        {0xFE0F, false, "emoji presentation selector"}, {0xFE0E, false, "text presentation selector"},
        {0xFE00, false, "variation selector 1"}, {0xE0100, false, "variation selector 17"},
        {0xE0061, false, "tag"}, {0x180B, false, "Mongolian variation selector"}, {0xFFF9, false, "annotation anchor"},
        {U'a', false, "a character with columns"}, {0x4E2D, false, "a character with columns"},
        {0x202E, false, "bidi control, shown as U+FFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(sendsAsMark(c.c), c.sent) << hex(Text(1, c.c)) << " " << c.what;
}

TEST(CharWidth, FitColumnsCutsAndPadsToExactWidth)
{
    struct Case { Text text; int columns; Text expected; };
    // The result must fill the width exactly, so a wide character that would cross the edge is
    // dropped and a space takes its place: in 3 columns, "ab" uses 2 and U+4E2D needs 2 more,
    // which leaves "ab ". A mark costs nothing and is kept after its base even when the width is
    // used up, but it goes when its base is cut, or it would land on the character before.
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
        // Measured separately from the expected text, so a table row whose own width is wrong is
        // caught too.
        EXPECT_EQ(textColumns(fitted), c.columns) << hex(c.text);
    }
}

TEST(CharWidth, CharsFittingColumnsFromStart)
{
    struct Case { Text text; size_t start; int columns; size_t length; };
    // The start and the result count characters, while the limit counts columns. From index 1 with
    // 3 columns, "b" takes 1 and U+4E2D takes 2, so the answer is 2 characters; with 2 columns
    // only "b" fits. Trailing marks are included at no cost, giving 3 for "a" with two marks in 1
    // column. A start at the end of the text gives 0, and spare columns do not raise the count.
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
