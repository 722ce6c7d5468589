// SGR mouse reports through the key decoder: what each report means, and what is dropped.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "terminal/key_decoder.hpp"

namespace {

using Action = MouseReport::Action;
using Status = DecodedKey::Status;

// The expected decoding of one report. Row and column count from 0 here although the bytes count
// from 1, and modifiers keep the report's own bits: 28 is 4 + 8 + 16 for Shift, Meta and Ctrl.
struct Row {
    std::string bytes;
    Action action;
    int button, row, col, modifiers;
    size_t used;
};

TEST(MouseReport, WhatEachReportMeans)
{
    // The column comes before the row in the bytes: 2;80;25 means button 2 at column 79, row 24.
    // The button is the low two bits of the first number, so 80 = 64 + 16 gives the wheel, button
    // 0 and modifier 16.
    const std::vector<Row> rows = {
        {"\x1b[<0;1;1M", Action::Press, 0, 0, 0, 0, 9},
        {"\x1b[<0;10;5m", Action::Release, 0, 4, 9, 0, 10},
        {"\x1b[<2;80;25M", Action::Press, 2, 24, 79, 0, 11},
        {"\x1b[<1;3;4M", Action::Press, 1, 3, 2, 0, 9},
        {"\x1b[<64;30;12M", Action::WheelUp, 0, 11, 29, 0, 12},
        {"\x1b[<65;30;12M", Action::WheelDown, 1, 11, 29, 0, 12},
        {"\x1b[<66;30;12M", Action::Other, 2, 11, 29, 0, 12},        // wheel left
        {"\x1b[<32;7;2M", Action::Motion, 0, 1, 6, 0, 10},
        {"\x1b[<35;7;2M", Action::Motion, 3, 1, 6, 0, 10},           // motion, no button
        {"\x1b[<16;5;6M", Action::Press, 0, 5, 4, 16, 10},            // Ctrl
        {"\x1b[<28;5;6M", Action::Press, 0, 5, 4, 28, 10},            // Shift Meta Ctrl
        {"\x1b[<80;5;6M", Action::WheelUp, 0, 5, 4, 16, 10},          // Ctrl with the wheel
        {"\x1b[<128;5;6M", Action::Other, 0, 5, 4, 0, 11},           // button 8
        {"\x1b[<0;300;200Mx", Action::Press, 0, 199, 299, 0, 13},    // beyond 223: SGR's reason
    };
    for (const Row& r : rows) {
        const DecodedKey d = decodeKey(r.bytes, xtermKeyTable());
        const std::string shown = testing::PrintToString(r.bytes);
        // Asserted, since the mouse fields mean nothing unless the report was decoded.
        ASSERT_EQ(d.status, Status::Complete) << shown;
        EXPECT_TRUE(d.isMouse) << shown;
        EXPECT_EQ(d.used, r.used) << shown;
        EXPECT_EQ(d.mouse.action, r.action) << shown;
        EXPECT_EQ(d.mouse.button, r.button) << shown;
        EXPECT_EQ(d.mouse.row, r.row) << shown;
        EXPECT_EQ(d.mouse.col, r.col) << shown;
        EXPECT_EQ(d.mouse.modifiers, r.modifiers) << shown;
    }
}

TEST(MouseReport, AReportCutOffWaitsAndIsDroppedAfterThePause)
{
    const std::string report = "\x1b[<0;12;3M";
    // From 3 bytes on the "<" is there, which marks a mouse report; the last round, with 9 of the
    // 10 bytes, lacks just the final M.
    for (size_t n = 3; n < report.size(); ++n) {
        const std::string part = report.substr(0, n);
        EXPECT_EQ(decodeKey(part, xtermKeyTable()).status, Status::Incomplete) << part.substr(1);
        // The third argument says the pause is over: the same bytes turn from Incomplete to
        // Invalid, and all n are used up so that none of them is read later as typed text.
        const DecodedKey late = decodeKey(part, xtermKeyTable(), true);
        EXPECT_EQ(late.status, Status::Invalid) << part.substr(1);
        EXPECT_EQ(late.used, n) << part.substr(1);
    }
}

// Dropped whole, and what follows is decoded on its own.
TEST(MouseReport, MalformedReportsAreNoKeysAndNoEvents)
{
    struct Case { std::string bytes; size_t used; };
    const std::vector<Case> cases = {
        {"\x1b[<0;10Mq", 8},         // two numbers
        {"\x1b[<;1;1Mq", 8},         // an empty number
        {"\x1b[<0;;3Mq", 8},
        {"\x1b[<0;0;5Mq", 9},        // columns count from 1
        {"\x1b[<0;1;1;1Mq", 11},     // four numbers
        {"\x1b[<0;1;1Xq", 9},        // another final byte
        {"\x1b[<0:1;3Mq", 9},        // another parameter byte
        {"\x1b[<0;1 ;3Mq", 10},      // an intermediate
        {"\x1b[<0;123456;3Mq", 14},  // six digits
        {"\x1b[<0;1\x1b[A", 6},      // a key inside: the report ends before it
        {"\x1b[<" + std::string(40, '1') + "q", 43},               // over-long, ended by a character
        {"\x1b[<" + std::string(100, '9') + ";3Mq", 106},          // over-long: up to its final
    };
    for (const Case& c : cases) {
        const DecodedKey d = decodeKey(c.bytes, xtermKeyTable(), true);
        const std::string shown = testing::PrintToString(c.bytes);
        EXPECT_EQ(d.status, Status::Invalid) << shown;
        EXPECT_EQ(d.used, c.used) << shown;
    }
}

// Each piece is one read with the pause after it, as the reader meets them: what is typed
// ("[prefix:code]" for other keys) and how many mouse events come.
std::string typedFromPieces(const std::vector<std::string>& pieces, int& events)
{
    KeyDecoder decoder;
    std::string typed;
    events = 0;
    for (const std::string& piece : pieces) {
        std::string_view bytes = piece;
        while (!bytes.empty()) {
            DecodedKey d = decodeKey(decoder, bytes);
            if (d.status == Status::Incomplete) d = decodeKey(decoder, bytes, true);
            if (d.status == Status::Complete && d.isMouse) ++events;
            else if (d.status == Status::Complete && d.key.prefix < 0) typed += static_cast<char>(d.key.code);
            else if (d.status == Status::Complete)
                typed += "[" + std::to_string(d.key.prefix) + ":" + std::to_string(d.key.code) + "]";
            if (d.used == 0) return typed + " (no progress)";
            bytes.remove_prefix(d.used);
        }
    }
    return typed;
}

// A report cut by the pause, or too long for any report, is dropped with the rest of it when
// that comes in a later read; the first byte of another kind is a key again.
TEST(MouseReport, TheRestOfADroppedReportIsDroppedInTheNextReads)
{
    struct Case { std::vector<std::string> pieces; std::string typed; int events; };
    const std::string nines(60, '9');
    const std::vector<Case> cases = {
        {{"\x1b[<0;10;3M", "q"}, "q", 1},                 // whole
        {{"\x1b[<0;10;", "3M", "q"}, "q", 0},
        {{"\x1b[<", "0;10;3M", "q"}, "q", 0},
        {{"\x1b[", "<0;10;3M", "q"}, "q", 0},             // cut after its ESC [
        {{"\x1b[<0;1", "0", ";3", "m", "q"}, "q", 0},
        {{"\x1b[<" + nines, nines + ";3M", "q"}, "q", 0},   // over-long, in pieces
        {{"\x1b[<" + nines + nines + ";3", "Mq"}, "q", 0},
        {{"\x1b[<0;1;1M\x1b[<0;", "1;1Mq"}, "q", 1},      // a whole one, then a cut one
        {{"\x1b[<0;10", "\x1b[A"}, "[224:72]", 0},         // the rest never came: Up is Up
        {{"\x1b[<0;10", "x3M"}, "x3M", 0},
        {{"\x1b[", "x"}, "x", 0},
        {{"\x1b[", "\x1b[<0;1;1M"}, "", 1},
    };
    for (const Case& c : cases) {
        int events = 0;
        const std::string shown = testing::PrintToString(c.pieces);
        EXPECT_EQ(typedFromPieces(c.pieces, events), c.typed) << shown;
        EXPECT_EQ(events, c.events) << shown;
    }
}

TEST(MouseReport, InsideAPasteAndAfterAnEscapeItIsDropped)
{
    // One decoder serves both calls, because the paste begun by the first must still be open at
    // the second.
    KeyDecoder decoder;
    EXPECT_EQ(decodeKey(decoder, "\x1b[200~").status, Status::Invalid);
    const DecodedKey pasted = decodeKey(decoder, "\x1b[<0;1;1M");
    EXPECT_EQ(pasted.status, Status::Invalid);
    EXPECT_EQ(pasted.used, 9u);
    const DecodedKey alt = decodeKey("\x1b\x1b[<0;1;1M", xtermKeyTable());
    EXPECT_EQ(alt.status, Status::Invalid);
    // The extra escape and the 9 bytes of the report go together.
    EXPECT_EQ(alt.used, 10u);
}

}  // namespace
