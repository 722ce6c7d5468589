// Names and descriptions in wide, combining and joined characters: every list row keeps its
// 80 columns on the terminal, shown and edited, and the cursor stands where the text ends.
#include "e2e/e2e_fixture.hpp"

namespace {

using WideText = E2ETest;

const std::string kWideName = "\u4E2D\u6587e\u0301.txt";   // 9 columns
const std::string kIndicName = "\u0915\u093F.txt";          // a spacing vowel sign: 6 columns
// CJK, a combining mark, a spacing vowel sign, an emoji, a text emoji with VS16, a hexagram,
// a Hangul syllable, conjoining jamo and a family joined by ZWJ: 33 columns.
const std::string kMixed = "\u65E5\u672C\u8A9E e\u0301 \u0915\u093F \U0001F600 \u2764\uFE0F \u4DC0 \uAC00 "
                           "\u1112\u1161\u11AB \U0001F468\u200D\U0001F469 ";
// As the terminal shows it: without the joiner and the selector.
const std::string kMixedShown = "\u65E5\u672C\u8A9E e\u0301 \u0915\u093F \U0001F600 \u2764 \u4DC0 \uAC00 "
                                "\u1112\u1161\u11AB \U0001F468\U0001F469 ";
const std::string kNihongo = "\u65E5\u672C\u8A9E";
const std::string kKanji = "\u6F22";

}  // namespace

TEST_F(WideText, RowsKeepTheirColumnsShownAndEdited) {
    makeDir("w");
    writeFile("w/" + kWideName, "x");
    writeFile("w/" + kIndicName, "xy");
    writeFile("w/DESCRIPT.ION", kWideName + " " + kMixed + repeat(kNihongo, 7) + "\r\n" +
                                    kIndicName + " short \u4E2D e\u0301\r\n");
    auto t = start({.directory = "w", .args = {"/L200"}});
    ASSERT_TRUE(waitForList(*t));
    const std::string wideRow = kWideName + "           1  ";
    auto cursorAt = [&](int col) {
        return t->waitUntil([&] { return t->cursor() == std::make_pair(4, col); }, 5000,
                            "the cursor in column " + std::to_string(col));
    };
    // The description is cut at 55 columns and marked in column 78.
    EXPECT_TRUE(waitForRows(*t, {{3, kIndicName + "              2  short \u4E2D e\u0301"},
                                 {4, wideRow + kMixedShown + repeat(kNihongo, 4) + "\u25BA"}}));
    EXPECT_EQ(t->cellChar(4, 78), U'\u25BA');
    EXPECT_TRUE(waitForAttribute(*t, 4, 79, kFileRow));

    t->type("<Down><Down><Down>" + kKanji);   // a wide character typed before the rest
    EXPECT_TRUE(waitForRows(*t, {{4, wideRow + kKanji + kMixedShown + repeat(kNihongo, 3) + "\u65E5\u672C\u25BA"}}));
    EXPECT_TRUE(cursorAt(25));
    t->type("<End>");   // the field scrolls: the text's last 54 columns, the cursor after them
    EXPECT_TRUE(waitForRows(*t, {{4, kWideName + "           1 \u25C4 \uAC00 \u1112\u1161\u11AB "
                                                 "\U0001F468\U0001F469 " + repeat(kNihongo, 7)}}));
    EXPECT_TRUE(cursorAt(77));
    EXPECT_EQ(t->cellChar(4, 75), U'\u8A9E');
    EXPECT_TRUE(waitForAttribute(*t, 4, 79, kEditRow));
    t->type("<Home>");
    EXPECT_TRUE(waitForRows(*t, {{4, wideRow + kKanji + kMixedShown + repeat(kNihongo, 3) + "\u65E5\u672C\u25BA"}}));
    EXPECT_TRUE(cursorAt(23));

    // Joiners and selectors stay in the text but never reach the terminal.
    for (const char* unsent : {"\u200D", "\uFE0F"}) EXPECT_EQ(t->rawOutput().find(unsent), std::string::npos);
    t->type("<F2><Esc>");
    ASSERT_TRUE(t->waitForExit());
    EXPECT_NE(readFile("w/DESCRIPT.ION").find(kWideName + " " + kKanji + kMixed), std::string::npos);
}

// The search prompt with more wide text than its field holds: the field scrolls with its
// markers, the terminal's bottom row never wraps, and the whole text is searched for.
TEST_F(WideText, SearchPromptScrollsWideText) {
    makeDir("q");
    const std::string name = repeat(kKanji, 30) + ".txt";
    writeFile("q/" + name);
    writeFile("q/" + repeat(kKanji, 22) + ".txt");   // sorted first: what the field shows matches it
    auto t = start({.directory = "q"});
    ASSERT_TRUE(waitForList(*t));
    const std::string question = padRight("Specify Searchtext (ESC=Cancel) :", 33);

    t->type("<A-s>" + repeat(kKanji, 30));   // 60 columns into a field of 44
    EXPECT_TRUE(t->waitForRowText(24, question + "\u25C4" + repeat(kKanji, 21)));
    EXPECT_TRUE(t->waitUntil([&] { return t->cursor() == std::make_pair(24, 76); }, 5000, "the cursor after the text"));
    t->type("<Home>");
    EXPECT_TRUE(t->waitForRowText(24, question + " " + repeat(kKanji, 22) + "\u25BA"));
    EXPECT_TRUE(t->waitUntil([&] { return t->cursor() == std::make_pair(24, 34); }, 5000, "the cursor at the start"));
    EXPECT_EQ(t->text(0, 4, 7), "TALVO/2");   // no wrap scrolled the top bar away

    t->type("<Enter>");
    ASSERT_TRUE(waitForBottom(*t, "Examine <F>ilenames, <D>escriptions or <B>oth ?"));
    t->type("f");
    ASSERT_TRUE(t->waitForText("Entry   3 of   3"));   // found by all of its 60 columns
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
}
