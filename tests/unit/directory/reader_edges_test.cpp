// Lines over 1 MiB, whose name and description come from their first MiB and whose data
// after 0x04 is copied from the file by a save, never held.
#include "directory/description_reader.hpp"
#include "directory/description_writer.hpp"
#include "directory/directory_scan.hpp"
#include "directory_fixture.hpp"
#include "state/program_settings.hpp"
#include "text/code_page.hpp"
#include "text/utf8_codec.hpp"
#include "unit/text/iconv_bytes.hpp"

namespace {

using ReaderEdgesTest = DirectoryTest;

// The first MiB ends inside a character of every length: the data after 0x04 comes back
// byte for byte after an edit of the description.
TEST_F(ReaderEdgesTest, CutAtOneMebibyteSplitsNoCharacter)
{
    const std::string head = "a.txt desc\x04";
    for (const std::string character : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
        for (size_t before = 1; before < character.size(); ++before) {   // its bytes before the MiB
            const size_t pad = (size_t(1) << 20) - head.size() - before;
            const std::string line = head + std::string(pad, 'x') + character + character;
            writeFile("DESCRIPT.ION", line + "\r\n");
            auto table = tableOf({U"a.txt"});
            loadDescriptionFile(*table);
            EXPECT_EQ(entryDescription(*table, table->entries[0]), U"desc");
            setEntryDescription(*table, table->entries[0], U"new");
            markEdited(table->entries[0]);
            ASSERT_EQ(saveDescriptions(*table).outcome, SaveOutcome::Saved);
            EXPECT_TRUE(readFile("DESCRIPT.ION") == "a.txt new\x04" + std::string(pad, 'x') + character + character + "\r\n")
                << character.size() << " bytes, " << before << " before the cut";
        }
    }
}

// The same in a two-byte code page: the cut never falls between a lead and a trail byte.
TEST_F(ReaderEdgesTest, CutAtOneMebibyteSplitsNoTwoByteCharacter)
{
    struct Row { const char* page; const char* name; const char* character; };
    for (const Row row : {Row{"GBK", "报告.txt", "中"}, Row{"SHIFT_JIS", "報告.txt", "日"}, Row{"BIG5", "報告.txt", "中"}}) {
        const std::string head = iconvBytes(std::string(row.name) + " desc", row.page);
        const std::string character = iconvBytes(row.character, row.page);
        ASSERT_EQ(character.size(), 2u) << row.page;
        const size_t pad = (size_t(1) << 20) - head.size() - 1 - 1;   // the MiB ends after its lead byte
        writeFile("DESCRIPT.ION", head + "\x04" + std::string(pad, 'x') + character + character + "\r\n");
        auto table = tableOf({decodeUtf8Lossless(row.name)});
        table->pageSetting.page = codePageNamed(decodeUtf8Lossless(row.page));
        loadDescriptionFile(*table);
        EXPECT_EQ(entryDescription(*table, table->entries[0]), U"desc") << row.page;
        setEntryDescription(*table, table->entries[0], U"new");
        markEdited(table->entries[0]);
        ASSERT_EQ(saveDescriptions(*table).outcome, SaveOutcome::Saved) << row.page;
        const std::string name = iconvBytes(row.name, row.page);
        EXPECT_TRUE(readFile("DESCRIPT.ION") == name + " new\x04" + std::string(pad, 'x') + character + character + "\r\n")
            << row.page;
    }
}

}  // namespace
