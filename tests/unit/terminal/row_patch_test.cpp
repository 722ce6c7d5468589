// The row planner: which shift and which cells turn what the terminal shows into the grid's row.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "terminal/row_patch.hpp"

namespace {

// One cell a character; '?' in a shown row is a cell the terminal's content is not known of.
struct Row {
    std::vector<Cell> cells;
    RowCells view;
    explicit Row(const std::string& text)
    {
        for (char c : text) cells.push_back(Cell{Text(1, static_cast<char32_t>(c)), 7});
        for (size_t i = 0; i < text.size(); ++i) view.push_back(text[i] == '?' ? nullptr : &cells[i]);
    }
};

TEST(RowPatch, ShiftsWhereTheTailMovesAndDrawsTheRest)
{
    struct Case {
        std::string shown, wanted;
        int shiftAt, shift;
        std::vector<int> redraw;
    };
    const std::vector<Case> cases{
        {"ab About a description.   ", "ab xAbout a description.  ", 3, 1, {3}},    // typed at the field's start
        {"ab xAbout a description.  ", "ab About a description.   ", 3, -1, {25}},  // deleted: the edge comes in
        {"ab About a description.   ", "ab XXAbout a description. ", 3, 2, {3, 4}}, // a wide character's width
        {"ab About a description.   ", "ab About a description.x  ", 0, 0, {23}},   // typed at the end
        {"ab About a description. | ", "ab About a descriptiox. | ", 0, 0, {21}},
        {"ab Abc  |", "ab xAbc |", 0, 0, {3, 4, 5, 6}},   // the lost frame costs more than the shift saves
        {"ab About a description.   ", "ab About a description.   ", 0, 0, {}},
        {"ab ?bout a description.   ", "ab About a description.   ", 0, 0, {3}},     // unknown cells are drawn
        {"abcd", "abcx", 0, 0, {3}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.shown.size(), c.wanted.size()) << c.shown;
        const Row shown(c.shown), wanted(c.wanted);
        const RowPatch patch = planRowPatch(shown.view, wanted.view, 2, 4);
        EXPECT_EQ(patch.shift, c.shift) << c.shown << " -> " << c.wanted;
        if (c.shift != 0) {
            EXPECT_EQ(patch.shiftAt, c.shiftAt) << c.shown << " -> " << c.wanted;
        }
        EXPECT_EQ(patch.redraw, c.redraw) << c.shown << " -> " << c.wanted;
    }
}

// Where the terminal fills the cells a shift frees with the colours in force, a blank that is
// wanted there costs nothing; one in other colours, or another character, is drawn.
TEST(RowPatch, CellsAShiftFreesShowTheFill)
{
    struct Case {
        std::string shown, wanted;
        uint8_t fillAttr;
        std::vector<int> redraw;
    };
    const std::vector<Case> cases{
        {"ab xAbout a description.  ", "ab About a description.   ", 7, {}},
        {"ab xAbout a description.  ", "ab About a description.   ", 0x1E, {25}},
        {"ab xAbout a description.xy", "ab About a description.xyz", 7, {25}},
        {"ab About a description.   ", "ab xAbout a description.  ", 7, {3}},
    };
    for (const Case& c : cases) {
        const Row shown(c.shown), wanted(c.wanted);
        const Cell fill{U" ", c.fillAttr};
        const RowPatch patch = planRowPatch(shown.view, wanted.view, 2, 4, &fill);
        EXPECT_NE(patch.shift, 0) << c.shown << " -> " << c.wanted;
        EXPECT_EQ(patch.redraw, c.redraw) << c.shown << " -> " << c.wanted;
    }
}

}  // namespace
