/*
 * Checks how the raw bytes of a FILE_ID.DIZ become a description, what note is given when
 * something was cut, and which names count as archives. descriptionFromDiz returns the text with
 * its two cut flags, and dizCutNote turns that result into the user's message.
 */
#include <gtest/gtest.h>
#include "directory/file_id_diz.hpp"

namespace {

// A FILE_ID.DIZ's bytes as the description they give.
TEST(FileIdDiz, BytesBecomeOneDescription)
{
    struct Case { const char* what; std::string bytes; Text text; bool cut; };
    // The encoding is chosen for the whole input: DB B0 alone would be valid UTF-8, but the stray
    // 82 before it makes everything CP437. In the last row the two blanks fold to one, giving 513
    // characters; the cut at 511 leaves a blank at the end, which is dropped, so 510 remain.
    const std::vector<Case> cases = {
        {"one line, blanks folded and trimmed", "  Big   tool  ", U"Big tool", false},
        {"lines kept, empty ones dropped", "one\r\n\r\n  two\r\n\r\n", U"one\ntwo", false},
        {"CP437 where it is not UTF-8", "caf\x82 \xDB\xB0", U"café █░", false},
        {"UTF-8 where it is", "caf\xC3\xA9 \xE2\x96\x88", U"café █", false},
        {"a byte order mark goes", "\xEF\xBB\xBFtext", U"text", false},
        {"the end-of-file mark ends it", "text\r\n\x1A garbage", U"text", false},
        {"ANSI colours go, tabs are blanks", "\x1B[1;33mBright\x1B[0m\tword", U"Bright word", false},
        {"a lone CR breaks the line", "a\rb", U"a\nb", false},
        {"only blanks", " \r\n \t ", U"", false},
        {"511 characters stay", std::string(511, 'x'), Text(511, U'x'), false},
        {"512 are cut", std::string(512, 'x'), Text(511, U'x'), true},
        {"a cut drops the blanks before it", std::string(510, 'x') + "  yz", Text(510, U'x'), true},
    };
    for (const Case& c : cases) {
        const DizDescription got = descriptionFromDiz(c.bytes);
        EXPECT_EQ(got.text, c.text) << c.what;
        EXPECT_EQ(got.cut, c.cut) << c.what;
    }
}

// Bytes cut off in the middle of a UTF-8 sequence are still UTF-8 up to the cut.
TEST(FileIdDiz, ACutInsideACharacterKeepsUtf8)
{
    // The second argument says that the bytes were already cut when read. The unfinished E2 96 is
    // dropped instead of turning the text into CP437, and the blank before it goes too.
    const DizDescription got = descriptionFromDiz("caf\xC3\xA9 \xE2\x96", true);
    EXPECT_EQ(got.text, U"café");
    EXPECT_TRUE(got.bytesCut);
    EXPECT_EQ(dizCutNote(got), U"FILE_ID.DIZ read in its first 16 KiB only");
    EXPECT_EQ(dizCutNote(descriptionFromDiz(std::string(600, 'x'))), U"FILE_ID.DIZ cut to 511 characters");
    EXPECT_EQ(dizCutNote(descriptionFromDiz("short")), U"");
}

// Case does not matter, but the whole ending does, so "a.zipx" fails. Something must stand before
// the dot, so ".zip" fails as well.
TEST(FileIdDiz, ArchiveEndings)
{
    for (const Text name : {U"a.zip", U"A.ZIP", U"x.tar.gz", U"old.ARJ", U"b.7z", U"c.lzh"})
        EXPECT_TRUE(hasArchiveEnding(name)) << std::string(name.begin(), name.end());
    for (const Text name : {U"zip", U".zip", U"a.txt", U"a.zipx", U"DESCRIPT.ION"})
        EXPECT_FALSE(hasArchiveEnding(name)) << std::string(name.begin(), name.end());
}

}  // namespace
