// Tables that know their directory: read, edited and saved through its descriptor, wherever the
// process's working directory is.
#include <sys/stat.h>
#include <unistd.h>
#include "directory/description_reader.hpp"
#include "directory/description_writer.hpp"
#include "directory/directory_scan.hpp"
#include "directory/entry_order.hpp"
#include "directory_fixture.hpp"

namespace {

using DirectoryTables = DirectoryTest;

EntryTable tableIn(const HostDirectory& directory)
{
    EntryTable table;
    table.directory = directory;
    EXPECT_EQ(listDirectory(table).outcome, ScanOutcome::Listed);
    orderEntries(table);
    EXPECT_EQ(loadDescriptionFile(table).file, ReadStatus::Read);
    return table;
}

void describe(EntryTable& table, const Text& name, const Text& text)
{
    DirEntry& entry = entryNamed(table, name);
    editDescription(table, entry, text);
    settleModified(table, entry);
}

TEST_F(DirectoryTables, TwoDirectoriesAreReadEditedAndSavedFromAThird)
{
    writeFile("one/a.txt", "aaaa");
    writeFile("one/DESCRIPT.ION", "a.txt first\r\nold.txt kept\r\n");
    writeFile("two/b.txt", "bb");
    writeFile("two/DESCRIPT.ION", "b.txt second\n");
    writeFile("third/c.txt", "");
    writeFile("third/DESCRIPT.ION", "c.txt untouched\r\n");
    // One opened by a relative path before the working directory moves on.
    const HostDirectory one = hostOpenDirectory("one");
    ASSERT_EQ(chdir((tempDir + "/third").c_str()), 0);
    const HostDirectory two = hostOpenDirectory(tempDir + "/two");
    ASSERT_TRUE(one.descriptor && two.descriptor);
    EXPECT_EQ(one.path, tempDir + "/one");

    EntryTable first = tableIn(one), second = tableIn(two);
    EXPECT_EQ(entryDescription(first, entryNamed(first, U"a.txt")), U"first");
    EXPECT_EQ(entryDescription(second, entryNamed(second, U"b.txt")), U"second");
    EXPECT_EQ(findEntry(first, U"c.txt"), -1);
    DirEntry& a = entryNamed(first, U"a.txt");
    knowEntryDetails(first, a);
    EXPECT_EQ(a.size, 4u);
    describe(first, U"a.txt", U"changed one");
    describe(second, U"b.txt", U"changed two");
    EXPECT_EQ(saveDescriptions(first).outcome, SaveOutcome::Saved);
    EXPECT_EQ(saveDescriptions(second).outcome, SaveOutcome::Saved);

    EXPECT_EQ(readFile("one/DESCRIPT.ION"), "a.txt changed one\r\nold.txt kept\r\n");
    EXPECT_EQ(readFile("two/DESCRIPT.ION"), "b.txt changed two\n");
    EXPECT_EQ(readFile("third/DESCRIPT.ION"), "c.txt untouched\r\n");
    // A second save of each sees the file it wrote, not a change by another program.
    describe(first, U"a.txt", U"again");
    EXPECT_EQ(saveDescriptions(first).outcome, SaveOutcome::Saved);
    EXPECT_EQ(readFile("one/DESCRIPT.ION"), "a.txt again\r\nold.txt kept\r\n");
    // Emptied, the file goes from its own directory.
    describe(second, U"b.txt", U"");
    EXPECT_EQ(saveDescriptions(second).outcome, SaveOutcome::Saved);
    EXPECT_FALSE(exists("two/DESCRIPT.ION"));
    ASSERT_EQ(chdir(tempDir.c_str()), 0);
}

}  // namespace
