#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "text/packed_text.hpp"
#include "text/utf8_codec.hpp"

namespace {

// Texts the table holds: names with raw bytes, UTF-16 descriptions with lone surrogates.
const std::vector<Text> kTexts = {
    U"", U"abc", U"caf\u00E9", U"\U0001F600x", Text(U"\0a", 2), U"\u007F\u0080\u07FF\u0800",
    U"\uD7FF\uE000\uFFFF\U00010000\U0010FFFF",
    {kRawByteBase + 0x80, U'a', kRawByteBase + 0xFF},
    {0xD800, 0xDBFF, U'x', 0xDC00, 0xDFFF},
    {kRawByteBase + 0xC3, kRawByteBase + 0xA9},   // must not turn into U+00E9
};

TEST(PackedText, UnpackGivesBackEveryCharacterAndItsCount)
{
    for (const Text& text : kTexts) {
        const PackedText packed = packText(text);
        EXPECT_EQ(unpackText(packed), text);
        EXPECT_EQ(packedLength(packed), text.size());
    }
}

TEST(PackedText, ByteOrderIsCharacterOrder)
{
    for (const Text& a : kTexts)
        for (const Text& b : kTexts)
            EXPECT_EQ(packText(a) < packText(b), a < b) << "between two of the texts";
}

// Host names: valid UTF-8 is its own packed form; anything else goes the long way, and every
// byte comes back.
TEST(PackedText, HostBytesPackAsTheirLosslessCharacters)
{
    const std::vector<std::string> names = {
        "", "plain.txt", "caf\xC3\xA9", "caf\xE9", "\xED\xA0\x80", "\xED\xB2\x80", "\xC3",
        "\xF4\x90\x80\x80", "\xF0\x9F\x98\x80\xFF", "\xC0\xAF", "a\x80" "b",
    };
    for (const std::string& bytes : names) {
        const PackedText packed = packUtf8Lossless(bytes);
        EXPECT_EQ(packed, packText(decodeUtf8Lossless(bytes))) << bytes;
        EXPECT_EQ(unpackUtf8Lossless(packed), bytes) << bytes;
    }
}

}  // namespace
