/*
 * Checks the conversions between file bytes and Text for UTF-8, CP437 and UTF-16, and the
 * functions that detect a file's encoding and decode or encode by it. The round-trip cases pair a
 * byte string with the Text it must become; the test decodes, compares, encodes again and expects
 * the same bytes back. Bytes that are no valid UTF-8 cross Text as the values raw gives, and the
 * last byte of an odd-length UTF-16 input as kOddByteBase plus that byte. Encoders that return an
 * optional refuse a text they cannot hold. Random input then goes through the same round trips.
 */
#include <gtest/gtest.h>
#include <random>
#include "code_points.hpp"
#include "text/cp437.hpp"
#include "text/text_encoding.hpp"
#include "text/utf16_codec.hpp"
#include "text/utf8_codec.hpp"

namespace {

using namespace std::string_literals;

// A byte from 0x80 up is kept in Text as a lone low surrogate: raw(0x80) is U+DC80 and raw(0xFF)
// is U+DCFF. The neighbours 0xDC7F and 0xDD00 stand for no byte and are encoded as U+FFFD below.
constexpr char32_t raw(unsigned char b) { return kRawByteBase + b; }

TEST(Utf8Codec, DecodesValidAndKeepsEveryInvalidByteAndRoundTrips)
{
    // A zero byte inside a case needs the s suffix, or an explicit length for Text: "\0x"s holds
    // two bytes, while the plain literal would end at the zero and give an empty string.
    struct Case { std::string bytes; Text expected; };
    const std::vector<Case> cases = {
        {"abc", U"abc"},
        {"caf\xC3\xA9", U"caf\u00E9"},
        {"\0x"s, Text(U"\0x", 2)},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xED\x9F\xBF", U"\uD7FF"},
        {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"\xC0\xAF", {raw(0xC0), raw(0xAF)}},                          // overlong '/'
        {"\xE0\x80\xAF", {raw(0xE0), raw(0x80), raw(0xAF)}},           // overlong, 3 bytes
        {"\xF0\x80\x80\xAF", {raw(0xF0), raw(0x80), raw(0x80), raw(0xAF)}},
        {"\xED\xA0\x80", {raw(0xED), raw(0xA0), raw(0x80)}},           // U+D800 as UTF-8
        {"\xED\xB2\x80", {raw(0xED), raw(0xB2), raw(0x80)}},           // U+DC80 must not pass
        {"\xF4\x90\x80\x80", {raw(0xF4), raw(0x90), raw(0x80), raw(0x80)}},  // past U+10FFFF
        {"a\xE2\x82", {U'a', raw(0xE2), raw(0x82)}},                  // truncated at the end
        {"\xE2\x82" "a", {raw(0xE2), raw(0x82), U'a'}},               // cut by ASCII
        {"\xC3\xC3\xA9", {raw(0xC3), U'\u00E9'}},                     // resync on the next lead
        {"\x80", {raw(0x80)}},
        {"\xFF\xFE", {raw(0xFF), raw(0xFE)}},
        {"\xF8\x88\x80\x80\x80", {raw(0xF8), raw(0x88), raw(0x80), raw(0x80), raw(0x80)}},
    };
    for (const auto& c : cases) {
        const Text decoded = decodeUtf8Lossless(c.bytes);
        EXPECT_EQ(hex(decoded), hex(c.expected)) << "input " << hex(c.bytes);
        // The input ED B2 80 shows why a surrogate must not pass the decoder: as U+DC80 it would
        // equal raw(0x80) and be written back as the single byte 80.
        EXPECT_EQ(hex(encodeUtf8Lossless(decoded)), hex(c.bytes)) << "round trip of " << hex(c.bytes);
        // The expected Text also tells the validity, since a raw value in it means a byte that is
        // no UTF-8. For 61 E2 82 it holds raw(0xE2) and raw(0x82), so isValidUtf8 must answer
        // false.
        const bool hasRaw = std::any_of(c.expected.begin(), c.expected.end(), isRawByte);
        EXPECT_EQ(isValidUtf8(c.bytes), !hasRaw) << "validity of " << hex(c.bytes);
    }
}

TEST(Utf8Codec, EncodesCharactersNoUtf8InputYields)
{
    // Raw values become their one byte again, while other surrogates and values past U+10FFFF
    // become U+FFFD, EF BF BD, and cannot be recovered. The remaining cases sit where the length
    // changes: 0x7FF is the last two-byte character, 0x800 the first of three bytes and 0x10000
    // the first of four.
    struct Case { char32_t c; std::string expected; };
    const std::vector<Case> cases = {
        {raw(0x80), "\x80"},
        {raw(0xFF), "\xFF"},
        {0xD800, "\xEF\xBF\xBD"},       // lone surrogates from UTF-16 files
        {0xDC7F, "\xEF\xBF\xBD"},
        {0xDD00, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x10000, "\xF0\x90\x80\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(encodeUtf8Lossless(Text(1, c.c))), hex(c.expected)) << hex(Text(1, c.c));
}

TEST(Cp437, GlyphTableSpotChecks)
{
    // These are the drawings for display, which differ from the decoded characters below 0x20 and
    // at 0x7F: glyph(0x04) is U+2666, while decodeCp437 keeps U+0004.
    struct Case { unsigned char byte; char32_t glyph; };
    const std::vector<Case> cases = {
        {0x00, 0x0020}, {0x01, 0x263A}, {0x04, 0x2666}, {0x0F, 0x263C}, {0x10, 0x25BA},
        {0x11, 0x25C4}, {0x18, 0x2191}, {0x19, 0x2193}, {0x1A, 0x2192}, {0x1B, 0x2190},
        {0x20, 0x0020}, {0x41, 0x0041}, {0x7E, 0x007E}, {0x7F, 0x2302}, {0x80, 0x00C7},
        {0x82, 0x00E9}, {0x9E, 0x20A7}, {0xA5, 0x00D1}, {0xB0, 0x2591}, {0xB3, 0x2502},
        {0xC4, 0x2500}, {0xC9, 0x2554}, {0xCD, 0x2550}, {0xDB, 0x2588}, {0xDF, 0x2580},
        {0xE0, 0x03B1}, {0xE1, 0x00DF}, {0xEF, 0x2229}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
    };
    // The cast makes the message show the byte's number; streamed as unsigned char it would appear
    // as a character.
    for (const auto& c : cases)
        EXPECT_EQ(glyph(c.byte), c.glyph) << "byte " << int(c.byte);
    EXPECT_EQ(glyphs(0xC4, 3), Text(3, 0x2500));
}

TEST(Cp437, DecodesLowHalfAsAsciiAndEncodesExactInverse)
{
    struct Case { std::string bytes; Text text; };
    const std::vector<Case> cases = {
        {"caf\x82.txt", U"caf\u00E9.txt"},
        {"\x04\x0F\x7F"s, U"\u0004\u000F\u007F"},      // control bytes stay characters
        {"\0"s, Text(1, U'\0')},
        {"\xB0\xC4\xC9\xCD\xDB", U"\u2591\u2500\u2554\u2550\u2588"},
        {"\xE0\xE1\xFF", U"\u03B1\u00DF\u00A0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hex(decodeCp437(c.bytes)), hex(c.text)) << hex(c.bytes);
        const auto encoded = encodeCp437(c.text);
        // An ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(encoded) << hex(c.text);
        EXPECT_EQ(hex(*encoded), hex(c.bytes));
    }
    // Glyphs of the low half are drawings, not what those bytes decode to.
    for (const Text& text : {Text(U"\u2666"), Text(U"\u263C"), Text(U"\u2302"), Text(U"\u4E2D"),
                             Text(1, raw(0x82))})
        EXPECT_FALSE(encodeCp437(text)) << hex(text);
}

// The bytes include the byte order mark where there is one; the text never does.
struct DetectCase {
    std::string bytes;
    FileEncoding encoding;
    Text text;
};

TEST(TextEncoding, DetectsDecodesWithoutMarkAndWritesTheSameBytesBack)
{
    const std::vector<DetectCase> cases = {
        {"", FileEncoding::Ascii, U""},
        {"a.txt x\r\n", FileEncoding::Ascii, U"a.txt x\r\n"},
        {"caf\xC3\xA9", FileEncoding::Utf8, U"caf\u00E9"},
        {"caf\x82", FileEncoding::Cp437, U"caf\u00E9"},
        {"a\xC3", FileEncoding::Cp437, U"a\u251C"},                  // UTF-8 cut at the end
        {"\xED\xA0\x80", FileEncoding::Cp437, U"\u03C6\u00E1\u00C7"},
        {"\xEF\xBB\xBF" "caf\xC3\xA9", FileEncoding::Utf8Bom, U"caf\u00E9"},
        {"\xEF\xBB\xBF" "a\xFF", FileEncoding::Utf8Bom, {U'a', raw(0xFF)}},
        {"\xEF\xBB", FileEncoding::Cp437, U"\u2229\u2557"},           // half a mark
        {"\xFF\xFE" "a\0"s, FileEncoding::Utf16Le, U"a"},
        {"\xFE\xFF\0a"s, FileEncoding::Utf16Be, U"a"},
        {"\xFF\xFE" "a\0\xE9\0"s, FileEncoding::Utf16Le, U"a\u00E9"},
    };
    for (const auto& c : cases) {
        // A wrong detection ends the test here, as the steps below decode and encode with the
        // expected encoding.
        ASSERT_EQ(detectEncoding(c.bytes), c.encoding) << hex(c.bytes);
        const Text text = decodeFileText(c.bytes, c.encoding);
        EXPECT_EQ(hex(text), hex(c.text)) << hex(c.bytes);
        const auto written = encodeFileText(text, c.encoding);
        ASSERT_TRUE(written) << hex(c.bytes);
        // Decoding drops the mark and encodeFileText does not write one, so it has to be put in
        // front before the comparison with the input.
        EXPECT_EQ(hex(byteOrderMark(c.encoding) + *written), hex(c.bytes));
    }
}

TEST(TextEncoding, EncodesOrRefusesPerEncoding)
{
    // No bytes means the encoder must refuse the whole text, even if only one character does not
    // fit. A raw value is refused as ASCII but written as its byte in UTF-8 and CP437 files,
    // although encodeCp437 itself refuses it.
    struct Case { Text text; FileEncoding encoding; std::optional<std::string> bytes; };
    const std::vector<Case> cases = {
        {U"abc", FileEncoding::Ascii, "abc"},
        {U"caf\u00E9", FileEncoding::Ascii, std::nullopt},
        {{U'a', raw(0x82)}, FileEncoding::Ascii, std::nullopt},
        {U"caf\u00E9", FileEncoding::Utf8, "caf\xC3\xA9"},
        {{U'a', raw(0x82)}, FileEncoding::Utf8Bom, "a\x82"},         // no mark added
        {U"caf\u00E9", FileEncoding::Cp437, "caf\x82"},
        {{U'a', raw(0x9C)}, FileEncoding::Cp437, "a\x9C"},           // raw name bytes as is
        {U"\u4E2D", FileEncoding::Cp437, std::nullopt},
        {U"a\U0001F600", FileEncoding::Utf16Le, "a\0\x3D\xD8\x00\xDE"s},
        {U"a", FileEncoding::Utf16Be, "\0a"s},
    };
    for (const auto& c : cases) {
        const auto bytes = encodeFileText(c.text, c.encoding);
        // Once both sides agree on having a value, the single check of bytes below covers
        // dereferencing c.bytes too.
        ASSERT_EQ(bytes.has_value(), c.bytes.has_value()) << hex(c.text) << " as " << int(c.encoding);
        if (bytes) {
            EXPECT_EQ(hex(*bytes), hex(*c.bytes)) << hex(c.text);
        }
    }
    EXPECT_EQ(byteOrderMark(FileEncoding::Utf8), "");
    EXPECT_EQ(byteOrderMark(FileEncoding::Cp437), "");
    // Plain ASCII text gets no mark; a character beyond it makes the new file UTF-8 with a mark.
    EXPECT_EQ(encodingForNewFile(U"plain.txt x"), FileEncoding::Ascii);
    EXPECT_EQ(encodingForNewFile(U"caf\u00E9"), FileEncoding::Utf8Bom);
}

TEST(Utf16Codec, DecodesPairsKeepsLoneSurrogatesAndOddByte)
{
    // U+1F600 less 0x10000 is 0xF600, whose upper ten bits 0x3D and lower ten bits 0x200 give the
    // pair D83D DE00, so 3D D8 00 DE in little endian. A leftover odd byte has its own range
    // because 0xDC80 here is a whole unit and must go back as two bytes, not one.
    struct Case { std::string bytes; bool bigEndian; Text text; };
    const std::vector<Case> cases = {
        {"a\0"s, false, U"a"},
        {"\0a"s, true, U"a"},
        {"\x3D\xD8\x00\xDE"s, false, U"\U0001F600"},
        {"\xD8\x3D\xDE\x00"s, true, U"\U0001F600"},
        {"\x3D\xD8", false, {0xD83D}},                              // high surrogate at the end
        {"\x3D\xD8" "a\0"s, false, {0xD83D, U'a'}},
        {"\x00\xDE\x3D\xD8"s, false, {0xDE00, 0xD83D}},             // pair in the wrong order
        {"\x80\xDC", false, {0xDC80}},                              // same value as a raw byte
        {"a\0\x80"s, false, {U'a', kOddByteBase + 0x80}},
        {"\0a\xDC"s, true, {U'a', kOddByteBase + 0xDC}},
        {"\x05", true, {kOddByteBase + 0x05}},
    };
    for (const auto& c : cases) {
        const Text text = decodeUtf16(c.bytes, c.bigEndian);
        EXPECT_EQ(hex(text), hex(c.text)) << hex(c.bytes) << (c.bigEndian ? " BE" : " LE");
        EXPECT_EQ(hex(encodeUtf16(text, c.bigEndian)), hex(c.bytes));
    }
}

// Bytes drawn mostly from the values where the decoders branch.
std::string randomBytes(std::mt19937& rng)
{
    static const unsigned char interesting[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0,
                                                0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF,
                                                0xF0, 0xF4, 0xF5, 0xFF, 0xD8, 0xDC, 0xDE, 0xFE};
    // Lengths run from 0 to 16, so empty inputs and odd lengths, which leave half a UTF-16 unit,
    // both occur.
    std::string bytes(rng() % 17, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(rng() % 2 ? interesting[rng() % sizeof interesting] : rng() % 256);
    return bytes;
}

TEST(Codecs, RandomBytesRoundTrip)
{
    // The fixed seed gives the same 4000 inputs on each run, so a failure can be repeated.
    std::mt19937 rng(437);
    for (int i = 0; i < 4000; ++i) {
        const std::string bytes = randomBytes(rng);
        ASSERT_EQ(hex(encodeUtf8Lossless(decodeUtf8Lossless(bytes))), hex(bytes)) << "UTF-8";
        const auto cp437 = encodeCp437(decodeCp437(bytes));
        ASSERT_TRUE(cp437) << hex(bytes);
        ASSERT_EQ(hex(*cp437), hex(bytes)) << "CP437";
        ASSERT_EQ(hex(encodeUtf16(decodeUtf16(bytes, false), false)), hex(bytes)) << "UTF-16LE";
        ASSERT_EQ(hex(encodeUtf16(decodeUtf16(bytes, true), true)), hex(bytes)) << "UTF-16BE";
        // The detected encoding may be one with a mark, as the byte list holds FF and FE; the mark
        // is then added again before comparing.
        const FileEncoding encoding = detectEncoding(bytes);
        const auto file = encodeFileText(decodeFileText(bytes, encoding), encoding);
        ASSERT_TRUE(file) << hex(bytes);
        ASSERT_EQ(hex(byteOrderMark(encoding) + *file), hex(bytes)) << "file";
    }
}

// A host name with raw bytes survives being stored in a UTF-16 description file.
TEST(Codecs, RawByteNamesSurviveUtf16Files)
{
    // 0xE9 becomes U+DCE9, written as the unit DCE9. Between x and y it has no high surrogate to
    // pair with, so it decodes to itself and the UTF-8 encoder turns it back into the byte E9.
    const Text name = {U'x', raw(0xE9), U'y'};
    for (bool bigEndian : {false, true})
        EXPECT_EQ(encodeUtf8Lossless(decodeUtf16(encodeUtf16(name, bigEndian), bigEndian)), "x\xE9y");
}

}  // namespace
