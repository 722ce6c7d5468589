/*
 * Checks the line editing rules on plain EditLine values, with no screen or key script. One table
 * drives applyEdit through a single step per case, the other drives scrollToCursor with a given
 * field width. The two calls are separate on purpose: applyEdit changes text and position and
 * leaves the scroll alone, so code that draws the line has to call scrollToCursor after it.
 */
#include <gtest/gtest.h>

#include "editing/line_editor.hpp"

namespace {

constexpr bool kInsert = true, kOverwrite = false;

// pos and expectedPos are indexes into the text, from 0 up to its length, where the cursor stands
// behind the last character.
struct StepCase {
    const char* what;
    Text text;
    int pos;
    bool insertMode;
    int limit;
    EditStep step;
    Text expectedText;
    int expectedPos;
    EditOutcome expected;
};

TEST(LineEditor, EachActionOnTheTextAndCursor)
{
    using A = EditAction;
    using O = EditOutcome;
    // The outcome is not simply whether the position changed: Home at 0 and a cut with nothing
    // behind the cursor still give Moved, while Left at 0 gives Nothing. A full text gives Refused
    // only where it would grow: with limit 3, overwriting at 2 turns "abc" into "abx", but at 3
    // there is no character to replace.
    const std::vector<StepCase> cases = {
        {"Left", U"abc", 2, kInsert, 40, {A::Left}, U"abc", 1, O::Moved},
        {"Left at the start", U"abc", 0, kInsert, 40, {A::Left}, U"abc", 0, O::Nothing},
        {"Right", U"abc", 2, kInsert, 40, {A::Right}, U"abc", 3, O::Moved},
        {"Right at the end", U"abc", 3, kInsert, 40, {A::Right}, U"abc", 3, O::Nothing},
        {"word left from a blank", U"one two", 3, kInsert, 40, {A::WordLeft}, U"one two", 0, O::Moved},
        {"word left from the end", U"one two", 7, kInsert, 40, {A::WordLeft}, U"one two", 4, O::Moved},
        {"word left at the start", U"one", 0, kInsert, 40, {A::WordLeft}, U"one", 0, O::Nothing},
        {"word right", U"one  two", 1, kInsert, 40, {A::WordRight}, U"one  two", 5, O::Moved},
        {"word right from the last word", U"one two", 5, kInsert, 40, {A::WordRight}, U"one two", 7, O::Moved},
        {"word right at the end", U"one", 3, kInsert, 40, {A::WordRight}, U"one", 3, O::Nothing},
        {"Home at the start still acts", U"abc", 0, kInsert, 40, {A::Home}, U"abc", 0, O::Moved},
        {"End", U"abc", 1, kInsert, 40, {A::End}, U"abc", 3, O::Moved},
        {"Backspace", U"abc", 2, kInsert, 40, {A::Backspace}, U"ac", 1, O::Changed},
        {"Backspace at the start", U"abc", 0, kInsert, 40, {A::Backspace}, U"abc", 0, O::Nothing},
        {"Del", U"abc", 1, kInsert, 40, {A::Delete}, U"ac", 1, O::Changed},
        {"Del at the end", U"abc", 3, kInsert, 40, {A::Delete}, U"abc", 3, O::Nothing},
        {"cut to the end", U"abcdef", 2, kInsert, 40, {A::CutToEnd}, U"ab", 2, O::Changed},
        {"cut with nothing after the cursor", U"ab", 2, kInsert, 40, {A::CutToEnd}, U"ab", 2, O::Moved},
        {"insert", U"ac", 1, kInsert, 40, {A::Type, U'b'}, U"abc", 2, O::Changed},
        {"insert a wide character", U"ac", 1, kInsert, 40, {A::Type, U'字'}, U"a字c", 2, O::Changed},
        {"insert into a full text", U"abc", 1, kInsert, 3, {A::Type, U'x'}, U"abc", 1, O::Refused},
        {"overwrite", U"abc", 1, kOverwrite, 40, {A::Type, U'x'}, U"axc", 2, O::Changed},
        {"overwrite in a full text", U"abc", 2, kOverwrite, 3, {A::Type, U'x'}, U"abx", 3, O::Changed},
        {"overwrite at the limit", U"abc", 3, kOverwrite, 3, {A::Type, U'x'}, U"abc", 3, O::Refused},
        {"overwrite at the end appends", U"ab", 2, kOverwrite, 3, {A::Type, U'c'}, U"abc", 3, O::Changed},
        {"no action", U"abc", 1, kInsert, 40, {A::None}, U"abc", 1, O::Nothing},
    };
    for (const StepCase& c : cases) {
        EditLine line{c.text, c.pos, 0};
        EXPECT_EQ(applyEdit(line, c.step, c.limit, c.insertMode), c.expected) << c.what;
        EXPECT_EQ(line.text, c.expectedText) << c.what;
        EXPECT_EQ(line.pos, c.expectedPos) << c.what;
        EXPECT_EQ(line.scroll, 0) << c.what << ": the scroll waits for scrollToCursor";
    }
}

// pos and scroll count characters, while cells and expectedOffset count screen cells, so the two
// differ once wide or combining characters appear.
struct ScrollCase {
    const char* what;
    Text text;
    int pos;
    int scroll;
    int cells;
    int expectedScroll;
    int expectedOffset;
};

TEST(LineEditor, ScrollKeepsTheCursorCharacterWhole)
{
    const Text sixty(60, U'x');
    const Text wide = Text(9, U'x') + U"字字";   // the wide pair at 9 and 10
    const Text marked = U"abe\u0301fg";          // a combining accent at 3
    // With the cursor on the second wide character (10) and ten cells, scroll 3 leaves six narrow
    // characters and one wide one before it: offset 8, and its two cells just fit. In the last
    // case the accent takes no cell, so scroll 3 would fit too, but the view has to start at 4.
    const std::vector<ScrollCase> cases = {
        {"inside the cells", sixty, 10, 0, 55, 0, 10},
        {"the last cell", sixty, 54, 0, 55, 0, 54},
        {"one past scrolls by one", sixty, 55, 0, 55, 1, 54},
        {"the end of the text counts as a blank", sixty, 60, 0, 55, 6, 54},
        {"back past the left edge lands ten in", sixty, 20, 30, 55, 10, 10},
        {"back near the start stops at 0", sixty, 5, 30, 55, 0, 5},
        {"a kept scroll stays", sixty, 40, 20, 55, 20, 20},
        {"before the wide pair", wide, 8, 0, 10, 0, 8},
        {"a wide character under the cursor fits whole", wide, 9, 0, 10, 1, 8},
        {"past a wide character the view moves by its two cells", wide, 10, 0, 10, 3, 8},
        {"a combining mark never starts the view", marked, 5, 0, 2, 4, 1},
    };
    for (const ScrollCase& c : cases) {
        EditLine line{c.text, c.pos, c.scroll};
        scrollToCursor(line, c.cells);
        EXPECT_EQ(line.scroll, c.expectedScroll) << c.what;
        EXPECT_EQ(cursorOffset(line), c.expectedOffset) << c.what;
        // Scrolling moves the view only; the cursor stays on its character.
        EXPECT_EQ(line.pos, c.pos) << c.what;
    }
}

}  // namespace
