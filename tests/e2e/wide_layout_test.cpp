// /W on a terminal wider than 80 columns: names whole up to a third of the width, the description
// field the rest, the bars and the status line across the width. Without it a wide terminal
// shows the 80-column screen.
#include "e2e/e2e_fixture.hpp"

namespace {

const std::string kDate = "05.04.03";
const std::string kTime = "06:07";
const std::string kLongName = repeat("n", 56) + ".txt";   // 60 characters
const std::string kMidName = repeat("m", 26) + ".txt";    // 30 characters
const std::string kLongText = repeat("0123456789", 8);     // 80 characters

class WideLayout : public E2ETest {
protected:
    void SetUp() override {
        E2ETest::SetUp();
        makeDir("d");
        writeFile("d/" + kLongName);
        writeFile("d/" + kMidName);
        writeFile("d/DESCRIPT.ION", kMidName + " " + kLongText + "\r\n");
        for (const std::string& name : {kLongName, kMidName, std::string("DESCRIPT.ION")})
            setTime("d/" + name, fixedTime());
    }
    // A row of the wide layout at width columns with a name column of nameColumns.
    static std::string wideRow(const std::string& name, const std::string& size, const std::string& text,
                               int nameColumns) {
        return rtrim(padRight(name, nameColumns) + " " + padLeft(size, 8) + "  " + text);
    }
};

}  // namespace

TEST_F(WideLayout, NamesWholeUpToAThirdAndTheFieldTakesTheRest) {
    // Sorted: "..", DESCRIPT.ION, the m name, the n name.
    auto t = start({.directory = "d", .args = {"/W", "/L100"}, .rows = 50, .cols = 132});
    ASSERT_TRUE(waitForList(*t));
    const int third = 132 / 3;   // 44: the 60-character name is cut there, with the marker
    const std::string bar = topBarText(1, 4, "──I1", false, 100) + repeat("─", 132 - 80);
    EXPECT_TRUE(waitForRows(*t, {{0, bar},
                                 {3, wideRow(kMidName, "0", kLongText.substr(0, 75), third) + "►"},
                                 {4, wideRow(kLongName.substr(0, third - 1) + "►", "0", "", third)}}));
    t->type("<C-End>");   // the long name: whole on the status line, which spans the width
    EXPECT_TRUE(waitForRows(*t, {{49, padRight(kLongName, 111) + " ---- " + kDate + " " + kTime}}));
    EXPECT_TRUE(waitForColours(*t, 49, repeat("B", 132)));
    EXPECT_TRUE(waitForColours(*t, 4, repeat("E", 132)));

    t->type("<Up><End>");   // the m row's text, 80 characters, in a field of 75 cells
    EXPECT_TRUE(t->waitUntil([&] { return t->cursor() == std::pair{3, 55 + 74}; }, 5000, "cursor at the end"));
    // Scrolled: the left marker stands in the blank before the field, as on the 80-column screen.
    EXPECT_TRUE(waitForRows(*t, {{3, padRight(kMidName, third) + "        0 ◄" + kLongText.substr(6)}}));
    ASSERT_TRUE(t->click(3, 55 + 4));   // the fifth text cell of the field
    EXPECT_TRUE(t->waitUntil([&] { return t->cursor() == std::pair{3, 55 + 4}; }, 5000, "cursor clicked"));

    t->resize(50, 100);   // a third of 100 is 33: the name column follows
    EXPECT_TRUE(waitForRows(*t, {{2, wideRow("DESCRIPT.ION", "113", "", 33)},
                                 {4, wideRow(kLongName.substr(0, 32) + "►", "0", "", 33)}}));
    EXPECT_TRUE(t->rowText(0).ends_with("├" + repeat("─", 25))) << t->rowText(0);   // the bar to column 99
    t->type("x<Esc>");   // the question takes the whole bottom row: nothing of the status line beside it
    EXPECT_TRUE(waitForRows(*t, {{49, kExitQuestion}}));
    EXPECT_TRUE(waitForColours(*t, 49, repeat("W", 100)));
    t->type("n");
    ASSERT_TRUE(t->waitForExit());
}

// Without /W the wide terminal shows the 80-column screen, nothing right of column 79.
TEST_F(WideLayout, OffByDefaultTheScreenKeepsItsEightyColumns) {
    auto t = start({.directory = "d", .rows = 50, .cols = 132});
    ASSERT_TRUE(waitForList(*t));
    EXPECT_TRUE(waitForRows(*t, {{0, topBarText(1, 4)},
                                 {2, fileRowText("DESCRIPT.ION", "113")},
                                 {3, fileRowText(kMidName.substr(0, 11) + "►", "0", kLongText.substr(0, 55)) + "►"},
                                 {4, fileRowText(kLongName.substr(0, 11) + "►", "0")}}));
    t->type("<C-End>");
    EXPECT_TRUE(waitForRows(*t, {{49, statusText(kLongName.substr(0, 58) + "►", "----", kDate, kTime)}}));
    EXPECT_TRUE(waitForColours(*t, 4, repeat("E", 80)));
    t->type("<Esc>");
    ASSERT_TRUE(t->waitForExit());
}
