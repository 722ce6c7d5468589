/*
 * Checks the conversion between the bytes of a comment attribute and a description, in both
 * directions. Bytes become either a cleaned text or an empty text with a reason for the refusal,
 * and a description goes back as UTF-8 with line feeds. The matching function is tested against
 * the same table, so reading and comparing have to agree on what a comment says.
 */
#include <gtest/gtest.h>
#include "state/comment_text.hpp"
#include "text/utf8_codec.hpp"

namespace {

// What an attribute's bytes give as a description, or why they give none.
TEST(CommentText, AttributeBytesBecomeADescriptionOrARefusal)
{
    // text and refusal exclude each other, though both are empty for a comment of blanks alone.
    // Positions in a refusal count from 1.
    struct Case { const char* what; std::string bytes; Text text; std::string refusal; };
    const std::vector<Case> cases = {
        {"plain", "holiday photos", U"holiday photos", ""},
        {"a trailing NUL, as some writers add", std::string("text\0", 5), U"text", ""},
        {"line feeds are breaks; trailing ones go", "one\ntwo\n\n", U"one\ntwo", ""},
        {"CR LF is a break", "one\r\ntwo", U"one\ntwo", ""},
        {"a tab is a blank, trailing blanks go", "a\tb  ", U"a b", ""},
        {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC", U"café €", ""},
        {"only blanks", "   \n", U"", ""},
        {"not UTF-8", "caf\xE9", U"", "not UTF-8"},
        {"a lone CR", "a\rb", U"", "the control character 0x0D at character 2"},
        {"an escape", "\x1B[1m", U"", "the control character 0x1B at character 1"},
        {"0x04 would open other programs' data", "a\x04", U"", "the control character 0x04 at character 2"},
        {"DEL", "a\x7F", U"", "the control character 0x7F at character 2"},
        {"511 characters", std::string(511, 'x'), Text(511, U'x'), ""},
        {"512 characters", std::string(512, 'x'), U"", "512 characters, of at most 511"},
    };
    for (const Case& c : cases) {
        const CommentDescription got = descriptionFromComment(c.bytes);
        EXPECT_EQ(got.text, c.text) << c.what;
        EXPECT_EQ(got.refusal, c.refusal) << c.what;
        // Refused bytes match nothing, not even the empty description that their row expects.
        EXPECT_EQ(commentMatches(c.bytes, c.text), c.refusal.empty()) << c.what;
    }
}

TEST(CommentText, DescriptionsTravelAsUtf8WithLineFeeds)
{
    EXPECT_EQ(commentBytesOf(U"café\nline two"), "caf\xC3\xA9\nline two");
    EXPECT_TRUE(commentMatches(commentBytesOf(U"a\nb"), U"a\nb"));
    EXPECT_FALSE(commentMatches("other", U"a"));
}

}  // namespace
