/*
 * Checks the conversions between a description, whose breaks are U+000A, and the text stored on a
 * line, where a break is backslash-n and the marker 0x04 0xC2 at the line's end says so. Each test
 * runs a table of rows through one or two functions; the last one covers the whole tail of a line,
 * description and extension together. Bytes are decoded first, so the functions work on
 * characters. Most comparisons go through hex(), so control characters and lone surrogates show in
 * a failure.
 */
#include <gtest/gtest.h>
#include "directory/line_breaks.hpp"
#include "text/code_page.hpp"
#include "unit/text/code_points.hpp"

namespace {

// A line's description as its bytes stand in encoding, decoded as the reader decodes it.
Text decoded(std::string_view bytes, FileEncoding encoding) { return decodeEncodedText(bytes, encoding); }

// The reading direction: only a marked line has its backslash-n pairs turned into breaks, and the
// search runs on decoded text. In Shift_JIS the bytes 95 5C 6E decode to 表 and n, so no break is
// found, though a search of the bytes would meet 5C 6E.
TEST(LineBreaks, StoredTextBecomesTheDescription)
{
    struct Case { const char* what; std::string bytes; FileEncoding encoding; bool marked; Text description; };
    // A doubled backslash shows the scan has no escape for the backslash itself: in a, backslash,
    // backslash, n, b the first backslash stays and the second forms the break with n. The UTF-16
    // row passes its length, 8, because a plain literal would end at its first zero byte.
    const std::vector<Case> cases = {
        {"marked: each backslash-n a break", "one\\ntwo", FileEncoding::Utf8, true, U"one\ntwo"},
        {"marked: breaks side by side", "a\\n\\nb\\n", FileEncoding::Ascii, true, U"a\n\nb\n"},
        {"unmarked: backslash-n stays two characters", "one\\ntwo", FileEncoding::Utf8, false, U"one\\ntwo"},
        {"marked: a backslash before anything else stays", "C:\\dir\\", FileEncoding::Cp437, true, U"C:\\dir\\"},
        {"marked: a doubled backslash is no escape", "a\\\\nb", FileEncoding::Utf8, true, U"a\\\nb"},
        {"marked: a capital N is no break", "a\\Nb", FileEncoding::Utf8, true, U"a\\Nb"},
        {"marked CP437", "caf\x82\\nbar", FileEncoding::Cp437, true, U"café\nbar"},
        {"marked Windows-1252", "caf\xE9\\n\x80", FileEncoding::Windows1252, true, U"café\n€"},
        // Trail bytes 0x5C: the byte is part of the character, no backslash.
        {"Shift_JIS trail 0x5C then n", "\x95\x5Cn", FileEncoding::ShiftJis, true, U"表n"},
        {"Shift_JIS trail 0x5C, then a real break", "\x95\x5C\\n\x83\x5C", FileEncoding::ShiftJis, true,
         U"表\nソ"},
        {"Big5 trail 0x5C then n", "\xA5\x5Cn\xB3\x5Cn", FileEncoding::Big5, true, U"功n許n"},
        {"GBK trail 0x5C then n", "\x81\x5Cn", FileEncoding::Gbk, true, decoded("\x81\x5C", FileEncoding::Gbk) + U"n"},
        {"GBK trail 0x5C, then a real break", "\x81\x5C\\n", FileEncoding::Gbk, true,
         decoded("\x81\x5C", FileEncoding::Gbk) + U"\n"},
        {"UTF-16: characters, not bytes", std::string("a\0\\\0n\0b\0", 8), FileEncoding::Utf16Le, true, U"a\nb"},
    };
    for (const Case& c : cases) {
        const Text stored = decoded(c.bytes, c.encoding);
        EXPECT_EQ(hex(descriptionFromStored(stored, c.marked)), hex(c.description)) << c.what;
    }
    // The GBK fixture is one character, so its trail byte is not a backslash of the text.
    EXPECT_EQ(decoded("\x81\x5C", FileEncoding::Gbk).size(), 1u);
}

// The round trip from bytes to text to description and back must lose nothing. The row starting EF
// BC BC holds U+FF3C, a full-width backslash, which must come back as itself beside the real
// backslash-n.
TEST(LineBreaks, DescriptionIsStoredBackInTheSameBytes)
{
    struct Case { std::string bytes; FileEncoding encoding; };
    const std::vector<Case> cases = {
        {"one\\ntwo", FileEncoding::Utf8},
        {"a\\n\\nb\\n", FileEncoding::Ascii},
        {"caf\x82\\nbar", FileEncoding::Cp437},
        {"caf\xE9\\n\x80", FileEncoding::Windows1252},
        {"\x95\x5C\\n\x83\x5Cn", FileEncoding::ShiftJis},
        {"\xA5\x5C\\n\xB3\x5Cn", FileEncoding::Big5},
        {"\x81\x5C\\n\x81\x5Cn", FileEncoding::Gbk},
        {"\xEF\xBC\xBC\\n\xD0\x96", FileEncoding::Utf8},
    };
    for (const Case& c : cases) {
        const Text description = descriptionFromStored(decoded(c.bytes, c.encoding), true);
        const std::optional<std::string> bytes = encodeFileText(storedFromDescription(description), c.encoding);
        // ASSERT rather than EXPECT, because the next line dereferences the optional, which is
        // empty when the encoding cannot hold the text.
        ASSERT_TRUE(bytes.has_value()) << hex(c.bytes);
        EXPECT_EQ(hex(*bytes), hex(c.bytes));
    }
}

// Only U+000A is rewritten; a backslash already in the description is not doubled. Stored text
// alone therefore cannot tell a break from two typed characters, which is why reading depends on
// the marker.
TEST(LineBreaks, StoredFormOfADescription)
{
    struct Case { Text description; Text stored; bool breaks; };
    const std::vector<Case> cases = {
        {U"", U"", false},
        {U"plain", U"plain", false},
        {U"\n", U"\\n", true},
        {U"one\ntwo\nthree", U"one\\ntwo\\nthree", true},
        {U"pilcrow \u00B6 is a character", U"pilcrow \u00B6 is a character", false},
        {U"back\\slash", U"back\\slash", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(storedFromDescription(c.description)), hex(c.stored)) << hex(c.description);
        EXPECT_EQ(hasLineBreaks(c.description), c.breaks) << hex(c.description);
    }
}

// The marker is a pair of bytes, so its second character depends on the encoding: 0xC2 decodes to
// U+252C in CP437 and U+00C2 in Windows-1252. In UTF-8 a lead byte alone is invalid and is held as
// the lone surrogate 0xDC00 + 0xC2 = 0xDCC2. The pair counts only in this order and at the very
// end.
TEST(LineBreaks, MarkerAtTheEndOfALine)
{
    struct Case { const char* what; std::string line; FileEncoding encoding; bool marked; };
    // The literal in the "other data" row is split after \x04 because d and a are hex digits and
    // would be drawn into the escape.
    const std::vector<Case> cases = {
        {"UTF-8: a raw byte after 0x04", "a.txt x\\ny\x04\xC2", FileEncoding::Utf8, true},
        {"UTF-8 with its mark", "a.txt x\\ny\x04\xC2", FileEncoding::Utf8Bom, true},
        {"CP437: U+252C after 0x04", "a.txt x\\ny\x04\xC2", FileEncoding::Cp437, true},
        {"CP850", "a.txt x\\ny\x04\xC2", FileEncoding::Cp850, true},
        {"CP866", "a.txt x\\ny\x04\xC2", FileEncoding::Cp866, true},
        {"Windows-1252: U+00C2 after 0x04", "a.txt x\\ny\x04\xC2", FileEncoding::Windows1252, true},
        {"Windows-1251", "a.txt x\\ny\x04\xC2", FileEncoding::Windows1251, true},
        {"GBK: a lead byte alone", "a.txt \x81\x5C\\n\x04\xC2", FileEncoding::Gbk, true},
        {"Shift_JIS: a half-width kana", "a.txt \x95\x5C\\n\x04\xC2", FileEncoding::ShiftJis, true},
        {"Big5", "a.txt \xA5\x5C\\n\x04\xC2", FileEncoding::Big5, true},
        {"other data before the marker", "a.txt x\x04" "data\x04\xC2", FileEncoding::Cp437, true},
        {"UTF-16LE", std::string("a\0 \0x\0\x04\0\xC2\0", 10), FileEncoding::Utf16Le, true},
        {"UTF-16BE", std::string("\0a\0 \0x\0\x04\0\xC2", 10), FileEncoding::Utf16Be, true},
        {"no 0x04", "a.txt x\\ny\xC2", FileEncoding::Cp437, false},
        {"0x04 alone", "a.txt x\\ny\x04", FileEncoding::Utf8, false},
        {"something after the marker", "a.txt x\\ny\x04\xC2z", FileEncoding::Windows1252, false},
        {"the other order", "a.txt x\\ny\xC2\x04", FileEncoding::Cp437, false},
        {"no marker at all", "a.txt x\\ny", FileEncoding::Utf8, false},
    };
    for (const Case& c : cases) {
        const Text line = decoded(c.line, c.encoding);
        EXPECT_EQ(endsWithBreakMarker(line, c.encoding), c.marked) << c.what;
        // For marked rows the marker built as text must also encode to the bytes
        // breakMarkerBytes() gives, so the two functions cannot drift apart.
        if (c.marked) {
            const std::optional<std::string> bytes = encodeFileText(breakMarker(c.encoding), c.encoding);
            ASSERT_TRUE(bytes.has_value()) << c.what;
            EXPECT_EQ(hex(*bytes), hex(breakMarkerBytes(c.encoding))) << c.what;
        }
    }
    EXPECT_EQ(hex(breakMarker(FileEncoding::Cp437)), hex(Text(U"\u0004\u252C")));
    EXPECT_EQ(hex(breakMarker(FileEncoding::Windows1252)), hex(Text(U"\u0004\u00C2")));
    EXPECT_EQ(hex(breakMarker(FileEncoding::Utf8)), hex(Text(U"\u0004\xDCC2")));
}

// Adding the marker is idempotent: an extension that already ends with it comes back unchanged.
// Other data stays in front, so 0x04 data becomes 0x04 data 0x04 0xC2, with a second 0x04 of the
// marker's own.
TEST(LineBreaks, ExtensionOfALineWithBreaksEndsWithTheMarker)
{
    struct Case { Text extension; FileEncoding encoding; Text written; };
    const std::vector<Case> cases = {
        {U"", FileEncoding::Cp437, U"\u0004\u252C"},
        {U"\u0004\u252C", FileEncoding::Cp437, U"\u0004\u252C"},
        {U"\u0004data", FileEncoding::Windows1252, U"\u0004data\u0004\u00C2"},
        {U"\u0004data\u0004\xDCC2", FileEncoding::Utf8, U"\u0004data\u0004\xDCC2"},
        {U"", FileEncoding::Utf16Le, U"\u0004\u00C2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(extensionWithBreakMarker(c.extension, c.encoding)), hex(c.written)) << hex(c.extension);
}

// Ordinary characters keep their code point when the encoding changes, but the marker must keep
// its byte. Left as U+252C, it would be written in UTF-8 as E2 94 AC and no longer be found; it
// becomes 0xDCC2 instead. A U+252C without 0x04 directly before it is ordinary text and stays.
TEST(LineBreaks, MarkerFollowsTheEncodingALineIsWrittenIn)
{
    struct Case { const char* what; Text decoded; FileEncoding from, to; Text written; };
    const std::vector<Case> cases = {
        {"CP437 to UTF-8", U"a.txt x\\ny\u0004\u252C", FileEncoding::Cp437, FileEncoding::Utf8Bom,
         U"a.txt x\\ny\u0004\xDCC2"},
        {"Windows-1252 to UTF-8", U"\u0004\u00C2", FileEncoding::Windows1252, FileEncoding::Utf8Bom, U"\u0004\xDCC2"},
        {"UTF-8 to UTF-16", U"\u0004\xDCC2", FileEncoding::Utf8, FileEncoding::Utf16Le, U"\u0004\u00C2"},
        {"same encoding", U"\u0004\u252C", FileEncoding::Cp437, FileEncoding::Cp437, U"\u0004\u252C"},
        {"no marker: the text as it is", U"a.txt \u252C", FileEncoding::Cp437, FileEncoding::Utf8Bom, U"a.txt \u252C"},
        {"a U+252C without 0x04 before it", U"\u0004x\u252C", FileEncoding::Cp437, FileEncoding::Utf8Bom,
         U"\u0004x\u252C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(recodedBreakMarker(c.decoded, c.from, c.to)), hex(c.written)) << c.what;
    // Written in its encoding, the marker is the bytes 0x04 0xC2 again.
    const Text recoded = recodedBreakMarker(U"x\u0004\u252C", FileEncoding::Cp437, FileEncoding::Utf8Bom);
    // A failed encoding gives an empty string here, so it shows up as a mismatch.
    EXPECT_EQ(hex(encodeFileText(recoded, FileEncoding::Utf8Bom).value_or("")), hex(std::string("x\x04\xC2")));
}

// Joins the steps tested above: breaks become backslash-n, the marker is recoded from one encoding
// to the other, and it is added when the description has breaks. It is not taken away when the
// last break goes, and a typed backslash-n alone does not bring one.
TEST(LineBreaks, WhatALineHoldsAfterItsName)
{
    struct Case { const char* what; Text description, extension; FileEncoding from, to; Text written; };
    const std::vector<Case> cases = {
        {"breaks keep the marker", U"a\nb", U"\u0004\u252C", FileEncoding::Cp437, FileEncoding::Cp437,
         U"a\\nb\u0004\u252C"},
        {"breaks get a marker", U"a\nb", U"", FileEncoding::Utf8, FileEncoding::Utf8, U"a\\nb\u0004\xDCC2"},
        {"breaks after other data", U"a\nb", U"\u0004data", FileEncoding::Cp437, FileEncoding::Cp437,
         U"a\\nb\u0004data\u0004\u252C"},
        {"no break left: the marker stays", U"ab", U"\u0004\u252C", FileEncoding::Cp437, FileEncoding::Cp437,
         U"ab\u0004\u252C"},
        {"no break, no marker", U"a\\nb", U"\u0004data", FileEncoding::Utf8, FileEncoding::Utf8, U"a\\nb\u0004data"},
        {"forced to UTF-8", U"a\nb", U"\u0004\u252C", FileEncoding::Cp437, FileEncoding::Utf8Bom,
         U"a\\nb\u0004\xDCC2"},
        {"a new line in UTF-16", U"a\nb", U"", FileEncoding::Utf16Le, FileEncoding::Utf16Le, U"a\\nb\u0004\u00C2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(storedDescriptionAndExtension(c.description, c.extension, c.from, c.to)), hex(c.written))
            << c.what;
}

}  // namespace
