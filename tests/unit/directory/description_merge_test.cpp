// Taking in another program's change to the description file under this session's edits.
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include "directory/description_merge.hpp"
#include "directory/description_writer.hpp"
#include "directory_fixture.hpp"

namespace {

// The table lives in the fixture so that the helpers share it: read() builds a new one, edit() and
// saved() work on whatever read() left. A test has to call read() first, since the pointer is null
// until then.
class MergeTest : public DirectoryTest {
protected:
    std::unique_ptr<EntryTable> table;

    // a.txt, b.txt, c.txt read from the file as it stands.
    void read(const std::string& file)
    {
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) writeFile(name, "x");
        writeFile("DESCRIPT.ION", file);
        table = tableOf({U"a.txt", U"b.txt", U"c.txt"});
        loadDescriptionFile(*table);
    }
    void edit(const Text& name, const Text& description)
    {
        // Marks the row as edited whatever its new text is. Tests that depend on the comparison
        // with the text read call editDescription instead.
        DirEntry& entry = entryNamed(*table, name);
        setEntryDescription(*table, entry, description);
        markEdited(entry);
        table->modified = 1;
    }
    std::string saved()
    {
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
        // returning a string cannot do.
        EXPECT_EQ(saveDescriptions(*table).outcome, SaveOutcome::Saved);
        return readFile("DESCRIPT.ION");
    }
};

TEST_F(MergeTest, EditsWinTheRestTakesTheFileAsItNowIs)
{
    read("a.txt one\r\nb.txt two\r\nc.txt three\r\n");
    edit(U"b.txt", U"my two");
    // Their file has another order, no line for a.txt, and a line for x.txt, which is no row of
    // the table.
    writeFile("DESCRIPT.ION", "c.txt their three\r\nb.txt their two\r\nx.txt absent\r\n");
    EXPECT_EQ(descriptionFileChange(*table), FileChange::Changed);
    EXPECT_EQ(mergeDescriptionFile(*table).file, ReadStatus::Read);
    // The merge also remembers the file it took in, so the same file no longer counts as changed.
    EXPECT_EQ(descriptionFileChange(*table), FileChange::None);
    EXPECT_TRUE(entryDescription(*table, entryNamed(*table, U"a.txt")).empty());   // its line is gone there
    EXPECT_EQ(entryDescription(*table, entryNamed(*table, U"b.txt")), U"my two");
    EXPECT_EQ(entryDescription(*table, entryNamed(*table, U"c.txt")), U"their three");
    // Order and unknown lines come from their file; only the b.txt line is rebuilt, in its place
    // there.
    EXPECT_EQ(saved(), "c.txt their three\r\nb.txt my two\r\nx.txt absent\r\n");
}

TEST_F(MergeTest, SavedAfterTheMerge)
{
    struct Case {
        const char* what;
        std::string read;
        // Runs between read() and the other program's write. The lambdas use the table when
        // called, not when the list is built, at which point there is none yet.
        std::function<void()> here;   // what this session does
        std::string theirs, saved;
    };
    // In the last row the text typed here equals theirs, so their line stays with its tab; a
    // rebuilt line would have a blank there.
    const std::vector<Case> cases = {
        {"the line of an entry deleted here stays out", "a.txt one\r\nb.txt two\r\nc.txt three\r\n",
         [this] {
             // Has to come before pop_back(), which destroys the entry it is given. The merge then
             // leaves out c.txt, though their file still has it, while d.txt, never a row here,
             // stays.
             dropSourceLine(*table, entryNamed(*table, U"c.txt"));   // F8 on the last row
             table->entries.pop_back();
             edit(U"b.txt", U"my two");
         },
         "a.txt one\r\nb.txt two\r\nc.txt three\r\nd.txt four\r\n", "a.txt one\r\nb.txt my two\r\nd.txt four\r\n"},
        {"the new line's data after 0x04 stays with this session's text", "a.txt one\x04old data\r\n",
         [this] { edit(U"a.txt", U"mine"); }, "a.txt their one\x04new data\r\n", "a.txt mine\x04new data\r\n"},
        {"an edit without a line there is added at the end", "a.txt one\r\n", [this] { edit(U"a.txt", U"mine"); },
         "b.txt theirs\n", "b.txt theirs\na.txt mine\n"},
        {"a row typed back to its text takes theirs, in their bytes", "a.txt one\r\nb.txt two\r\n",
         [this] {
             // "two!" and then "two" ends at the text read, so b.txt counts as unedited and takes
             // their line with its tab and double blank. The edit of a.txt beside it leaves a real
             // change to save.
             for (const char32_t* text : {U"two!", U"two"}) editDescription(*table, entryNamed(*table, U"b.txt"), text);
             edit(U"a.txt", U"my one");
         },
         "a.txt one\r\nb.txt\ttheir  two \r\n", "a.txt my one\r\nb.txt\ttheir  two \r\n"},
        {"an edit made on their text", "a.txt one\r\n",
         [this] { editDescription(*table, entryNamed(*table, U"a.txt"), U"theirs"); }, "a.txt\ttheirs\r\n",
         "a.txt\ttheirs\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the file anew and replaces the table, so no case sees the edits of the one
        // before.
        read(c.read);
        c.here();
        writeFile("DESCRIPT.ION", c.theirs);
        EXPECT_EQ(mergeDescriptionFile(*table).file, ReadStatus::Read);
        EXPECT_EQ(saved(), c.saved);
    }
}

TEST_F(MergeTest, FileThatCannotBeReadNowLeavesTheDescriptions)
{
    read("a.txt one\r\nb.txt two\r\n");
    edit(U"b.txt", U"my two");
    // The name must be free, or mkfifo fails because it exists.
    std::filesystem::remove(tempDir + "/DESCRIPT.ION");
    mkfifo("DESCRIPT.ION", 0644);   // there, but not a plain file
    // Something still has the name, so this is a change; the name being gone would be Vanished.
    EXPECT_EQ(descriptionFileChange(*table), FileChange::Changed);
    EXPECT_EQ(mergeDescriptionFile(*table).file, ReadStatus::Unreadable);
    EXPECT_TRUE(table->descriptionFileUnreadable);
    EXPECT_EQ(entryDescription(*table, entryNamed(*table, U"a.txt")), U"one");
    EXPECT_EQ(entryDescription(*table, entryNamed(*table, U"b.txt")), U"my two");
    // With the file unreadable, the save is refused and the FIFO is not replaced.
    EXPECT_EQ(saveDescriptions(*table).outcome, SaveOutcome::OpenFailed);
}

TEST_F(MergeTest, ChangesAreToldApart)
{
    struct Case { const char* what; bool before; std::function<void()> change; FileChange expected; };
    const std::vector<Case> cases = {
        {"untouched", true, [] {}, FileChange::None},
        {"rewritten", true, [this] { writeFile("DESCRIPT.ION", "a.txt other\r\n"); }, FileChange::Changed},
        {"removed", true, [this] { std::filesystem::remove(tempDir + "/DESCRIPT.ION"); }, FileChange::Vanished},
        {"still none", false, [] {}, FileChange::None},
        {"made", false, [this] { writeFile("DESCRIPT.ION", "a.txt new\r\n"); }, FileChange::Appeared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        read("a.txt one\r\n");
        if (!c.before) {
            std::filesystem::remove(tempDir + "/DESCRIPT.ION");
            // read() starts with a file in place, so a start without one needs this second load,
            // which makes the table remember that there was none.
            loadDescriptionFile(*table);
        }
        c.change();
        EXPECT_EQ(descriptionFileChange(*table), c.expected);
    }
}

TEST_F(MergeTest, AfterASaveTheFileWrittenIsTheOneRemembered)
{
    read("a.txt one\r\n");
    // The saved file is longer than the one read, 20 bytes against 11, so a table still
    // remembering the old one would see a change.
    edit(U"a.txt", U"two and more");
    saved();
    // The save takes the identity from the file it wrote, not from a look by name afterwards.
    EXPECT_EQ(descriptionFileChange(*table), FileChange::None);
}

}  // namespace
