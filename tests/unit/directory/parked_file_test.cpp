// The parked file: any name and text come back as they were written, and a row that cannot
// be read is left out rather than taken wrongly.
#include <gtest/gtest.h>
#include "directory/parked_file.hpp"

namespace {

TEST(ParkedFile, NamesAndTextsOfAnyBytesComeBackAsWritten)
{
    const DirectoryIdentity id{.device = 2049, .inode = 77, .fsid = 0xfedcba9876543210u, .volume = "12AB-34CD",
                               .inodesPerMount = true, .birthNs = 1767225600123456789};
    const std::vector<ParkedRow> rows = {
        {"a.txt", U"old", U"new", true},
        {"tab\tand\nline", U"with\ttab", U"two\nlines", true},    // a multi-line description
        {"100%.txt", U"%41", U"", true},                          // cleared; '%' itself
        {"\xff\xfe raw", U"caf\u00e9 \u20ac", U"\U0001F600", true},
        {"no base", U"", U"text", false},
        {"= ? row", U"", U"\x7f\x01", true},
    };
    // Lines of deleted files, as any file's bytes: a page's high bytes, a CR, a tab.
    const std::vector<std::string> dropped = {"gone.txt old\r", "\"a b\"\tx\x04" "data", "caf\xe9 \x82%"};
    const std::optional<ParkedFile> back =
        parseParkedFile(parkedFileBytes({.directory = id, .rows = rows, .droppedLines = dropped}));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->directory, id);
    EXPECT_EQ(back->droppedLines, dropped);
    ASSERT_EQ(back->rows.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(back->rows[i].name, rows[i].name) << i;
        EXPECT_EQ(back->rows[i].base, rows[i].base) << i;
        EXPECT_EQ(back->rows[i].text, rows[i].text) << i;
        EXPECT_EQ(back->rows[i].baseKnown, rows[i].baseKnown) << i;
    }
}

TEST(ParkedFile, MalformedRowsAreLeftOutAndOtherFilesAreNotParkedFiles)
{
    const std::string head = "TALVO2 parked descriptions 2\ndirectory 1 2 3 0 - 0\n";
    const std::optional<ParkedFile> file = parseParkedFile(head + "= a.txt\told\tnew\n"
                                                                  "= b.txt\tonly two\n"
                                                                  "= c.txt\tbad %4\tx\n"
                                                                  "x d.txt\ta\tb\n"
                                                                  "? e.txt\tfine\n");
    ASSERT_TRUE(file.has_value());
    ASSERT_EQ(file->rows.size(), 2u);
    EXPECT_EQ(file->rows[0].name, "a.txt");
    EXPECT_EQ(file->rows[1].name, "e.txt");
    EXPECT_FALSE(parseParkedFile("a.txt new old\r\n").has_value()) << "a DESCRIPT.ION, as earlier versions parked";
    EXPECT_FALSE(parseParkedFile("TALVO2 parked descriptions 2\ndirectory x\n").has_value());
}

}  // namespace
