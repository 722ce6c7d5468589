// Which names a save can write as they stand: every name the writer puts on a line reads
// back from that line to the same entry; a name no line could carry is skipped and counted,
// never written in a form that reads back as nothing or as another name.
#include "directory/description_reader.hpp"
#include "directory/description_writer.hpp"
#include "directory_fixture.hpp"

namespace {

using NameRulesTest = DirectoryTest;

TEST_F(NameRulesTest, WrittenNamesReadBackAndTheRestAreCounted)
{
    struct Row { Text name; std::string line; };   // line empty: the name is skipped
    const std::vector<Row> rows = {
        {U"plain.txt", "plain.txt d\r\n"},
        {U"my file.txt", "\"my file.txt\" d\r\n"},
        {U" leading blank", "\" leading blank\" d\r\n"},
        {U"tab\there", "\"tab\there\" d\r\n"},          // a tab would end a bare name
        {U"mid\"quote", "mid\"quote d\r\n"},            // bare: its quote opens nothing
        {U"end\"", "end\" d\r\n"},
        {U"\"opening", ""},                             // bare, it would read as an unclosed quote
        {U"\"", ""},
        {U"\"both\"", ""},
        {U"\"quoted\" name", ""},                       // quoted, its own quote would end the name
        {U"a \"b\"", ""},
        {U"line\nbreak", ""},
        {U"cr\rname", "cr\rname d\r\n"},           // a CR alone ends no line
    };
    for (const Row& row : rows) {
        auto table = tableOf({row.name});
        setEntryDescription(*table, table->entries[0], U"d");
        int skipped = -1;
        const std::string bytes = descriptionFileBytes(*table, skipped);
        EXPECT_EQ(bytes, row.line) << utf8(row.name);
        EXPECT_EQ(skipped, row.line.empty() ? 1 : 0) << utf8(row.name);

        // Skipped exactly when the line as it stands would not give the entry its text back.
        const std::string asItStands = utf8(descriptionLine(*table, table->entries[0])) + "\r\n";
        auto reread = tableOf({row.name});
        attachDescriptionBytes(*reread, asItStands);
        EXPECT_EQ(entryDescription(*reread, reread->entries[0]) == U"d", !row.line.empty()) << utf8(row.name);
    }
}

// A skipped name costs only its own line: the names around it are written as always.
TEST_F(NameRulesTest, SkippedNameLeavesTheOthersWritten)
{
    auto table = tableOf({U"a", U"\"b", U"c"});
    for (int i = 0; i < 3; ++i) setEntryDescription(*table, table->entries[i], U"x");
    int skipped = 0;
    EXPECT_EQ(descriptionFileBytes(*table, skipped), "a x\r\nc x\r\n");
    EXPECT_EQ(skipped, 1);
}

}  // namespace
