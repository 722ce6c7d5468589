/*
 * Saves edited tables and compares the file on disk byte for byte, or the way a failed save is
 * told. The usual path is an old file, a read, edits, a save. The read has to come before the
 * edits, since lines nobody touched are written back from the bytes it found. writeDescriptionFile
 * shows errors and warnings and waits for a key, while saveDescriptions only returns the outcome.
 * Either way table->modified goes to 0 after a save and stays set after a failure.
 */
#include <optional>
#include <sys/stat.h>
#include "commands/directory_messages.hpp"
#include "control/directory_reading.hpp"
#include "directory/description_reader.hpp"
#include "directory/description_writer.hpp"
#include "directory/directory_scan.hpp"
#include "directory_fixture.hpp"
#include "text/cp437.hpp"

namespace {

using WriterTest = DirectoryTest;

// An empty description is an edit too: it takes the text off the row.
struct Edit { Text name; Text description; };

// Reads the old file (when there is one) into a table of these names, edits, saves.
std::unique_ptr<EntryTable> saveEdited(const std::vector<Text>& names, const std::vector<Edit>& edits)
{
    auto table = tableOf(names);
    readDescriptionFile(*table);
    for (const Edit& edit : edits) {
        setEntryDescription(*table, entryNamed(*table, edit.name), edit.description);
        // The mark makes the save build the line from the table; without it a row that has a line
        // in the old file would keep that line.
        markEdited(entryNamed(*table, edit.name));
    }
    // Set even when there are no edits, so that finding 0 afterwards shows that the save went
    // through.
    table->modified = 1;
    writeDescriptionFile(*table);
    return table;
}

// A string of its own, so that a following letter from a to f cannot join the last hex escape.
const std::string kBom = "\xEF\xBB\xBF";

TEST_F(WriterTest, BytesOnDisk)
{
    // No value in old means no file before the save; no value in written means there must be none
    // after it.
    struct Row { const char* what; std::optional<std::string> old; std::vector<Edit> edits;
                 std::optional<std::string> written; };
    // An accent in a file that was plain ASCII turns it into UTF-8 with a byte order mark, while
    // the old lines keep their text. The UTF-16 strings need lengths because of their zero bytes:
    // 2 for the mark and 10 for each line of five characters, so 12 before and 22 after. Lines for
    // c have no row in the table and stay. Data after 0x04 keeps its line alive even when the
    // description is emptied.
    const std::vector<Row> rows = {
        {"new file, CRLF, quoting, table order", std::nullopt,
         {{U"My File", U"Spaced"}, {U"b", U"Beta"}}, "\"My File\" Spaced\r\nb Beta\r\n"},
        {"blanks trimmed, empty dropped", std::nullopt, {{U"a", U"   "}, {U"b", U"x  "}}, "b x\r\n"},
        {"nothing described: no file", "a old\r\n", {{U"a", U""}}, std::nullopt},
        {"untouched lines keep their bytes", "A    several   blanks\r\nb  cp437 \x82\r\nc gone\n",
         {{U"d", U"new"}}, "A    several   blanks\r\nb  cp437 \x82\r\nc gone\nd new\r\n"},
        {"an edited line is rebuilt", "A    old\r\n", {{U"A", U"new"}}, "A new\r\n"},
        {"ASCII file gaining an accent", "a plain\r\n", {{U"b", U"é"}}, kBom + "a plain\r\nb é\r\n"},
        {"new file of accents", std::nullopt, {{U"a", U"é"}}, kBom + "a é\r\n"},
        {"BOM kept", kBom + "a x\r\n", {{U"b", U"y"}}, kBom + "a x\r\nb y\r\n"},
        {"UTF-16LE kept", std::string("\xFF\xFE" "a\0 \0x\0\r\0\n\0", 12), {{U"b", U"y"}},
         std::string("\xFF\xFE" "a\0 \0x\0\r\0\n\0b\0 \0y\0\r\0\n\0", 22)},
        {"extension written after a new description", "a old\x04\xC2\r\n", {{U"a", U"new"}},
         "a new\x04\xC2\r\n"},
        {"extension kept without its description", "a old\x04\xC2\r\nb x\r\n", {{U"a", U""}},
         "a \x04\xC2\r\nb x\r\n"},
        {"extension-only line kept", "a \x04\xC2\r\n", {{U"b", U"x"}}, "a \x04\xC2\r\nb x\r\n"},
        {"trailing blanks of an untouched line stay", "a x  \r\n", {}, "a x  \r\n"},
        {"CP437 file keeps its bytes", "a \xDE\x8D\r\nc gone \xFF\r\n", {{U"b", U"x"}},
         "a \xDE\x8D\r\nc gone \xFF\r\nb x\r\n"},
        // A final 0x1A would read back as the end-of-file mark, not as the description's.
        {"last edited line ending in 0x1A takes a line end", "a x\r\nb y\x1A ", {{U"b", U"z\x1A"}},
         "a x\r\nb z\x1A\r\n"},
        {"an end-of-file mark stays after it", "a x\r\nb y\x1A\x1A", {{U"b", U"z\x1A"}}, "a x\r\nb z\x1A\x1A"},
    };
    for (const Row& row : rows) {
        std::remove((tempDir + "/DESCRIPT.ION").c_str());
        if (row.old) writeFile("DESCRIPT.ION", *row.old);
        // The same five names serve each row. A and a are separate entries, so a line for one must
        // not end up at the other.
        auto table = saveEdited({U"A", U"My File", U"a", U"b", U"d"}, row.edits);
        EXPECT_EQ(table->modified, 0) << row.what;
        // ASSERT, so that a file that is not there is not read below.
        ASSERT_EQ(exists("DESCRIPT.ION"), row.written.has_value()) << row.what;
        if (row.written) {
            EXPECT_EQ(readFile("DESCRIPT.ION"), *row.written) << row.what;
        }
    }
}

// A line is rewritten for a net change only: edits typed back leave its bytes, tabs and blanks
// as they were.
TEST_F(WriterTest, RowsTypedBackKeepTheirBytes)
{
    // Tabs, trailing blanks and a run of blanks would not survive a rebuilt line. The last line
    // ends in LF alone, and keeps that end when it is rebuilt.
    const std::string old = "a\tone\t two  \r\n\"b c\"   three\r\nd four\n";
    writeFile("DESCRIPT.ION", old);
    auto table = tableOf({U"a", U"b c", U"d"});
    readDescriptionFile(*table);
    for (const char32_t* name : {U"a", U"b c"}) {
        // A copy, because the next line changes the description in the table.
        const Text read = entryDescription(*table, entryNamed(*table, name));
        // Goes through editDescription, which notices the return to the text read; setting and
        // marking by hand would have the line rebuilt.
        editDescription(*table, entryNamed(*table, name), read + U"x");
        editDescription(*table, entryNamed(*table, name), read);
    }
    editDescription(*table, entryNamed(*table, U"d"), U"new");
    writeDescriptionFile(*table);
    EXPECT_EQ(table->modified, 0);
    EXPECT_EQ(readFile("DESCRIPT.ION"), "a\tone\t two  \r\n\"b c\"   three\r\nd new\n");
}

TEST_F(WriterTest, ReadOnlyFileIsSavedAndLeftWritable)
{
    writeFile("DESCRIPT.ION", "a old\r\n");
    chmod("DESCRIPT.ION", 0444);
    saveEdited({U"a"}, {{U"a", U"new"}});
    EXPECT_EQ(readFile("DESCRIPT.ION"), "a new\r\n");
    struct stat st {};
    ASSERT_EQ(stat("DESCRIPT.ION", &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR);
}

TEST_F(WriterTest, FailedSaveShowsTheErrorAndStaysModified)
{
    // A directory under the file's name makes the open fail.
    makeDir("DESCRIPT.ION");
    // No key is in the script, so the wait throws and leaves the message on the bottom row: 55
    // characters and 25 blanks, 80 in all.
    EXPECT_THROW(saveEdited({U"a"}, {{U"a", U"x"}}), ScriptExhausted);
    EXPECT_EQ(rowText(24), "ERROR : Could not open file DESCRIPT.ION  (Hit any key)" + std::string(25, ' '));

    // With a key the save comes back to the caller, and the table can be looked at: still
    // modified, the text still there.
    console.keys("x");
    auto table = saveEdited({U"a"}, {{U"a", U"x"}});
    EXPECT_EQ(table->modified, 1);
    EXPECT_EQ(entryDescription(*table, table->entries[0]), U"x");
    EXPECT_EQ(screenGrid.at(0, 77).glyph, Text(1, glyph(0x0F)));
}

// What could not be read is neither replaced nor removed, and the read-only bit stays.
TEST_F(WriterTest, UnreadableFileIsRefusedWithTheOpenError)
{
    struct Row { const char* what; Text description; };
    // The empty description matters: with nothing to write a save normally removes the file, and
    // that has to be refused as well.
    const std::vector<Row> rows = {{"a line to write", U"x"}, {"nothing left to write", U""}};
    for (const Row& row : rows) {
        writeFile("DESCRIPT.ION", "a hidden from us\r\n");
        chmod("DESCRIPT.ION", 0444);
        auto table = tableOf({U"a"});
        table->descriptionFileUnreadable = true;   // as the reader leaves it for mode 000 as a user
        setEntryDescription(*table, table->entries[0], row.description);
        table->modified = 1;
        EXPECT_FALSE(descriptionFileReplaceable(*table));
        console.keys("x");
        writeDescriptionFile(*table);
        EXPECT_EQ(table->modified, 1) << row.what;
        EXPECT_EQ(readFile("DESCRIPT.ION"), "a hidden from us\r\n") << row.what;
        struct stat st {};
        ASSERT_EQ(stat("DESCRIPT.ION", &st), 0);
        // The mask takes the file type out of st_mode and leaves the permission bits to compare.
        EXPECT_EQ(st.st_mode & 07777, 0444u) << row.what;
        EXPECT_TRUE(console.script.empty()) << row.what << ": the error waits for a key";
        EXPECT_EQ(screenGrid.at(0, 77).glyph, Text(1, glyph(0x0F))) << row.what;
    }
    // saveEdited reads the same file into a new table, which does not have the flag, and so may
    // replace it.
    const auto table = saveEdited({U"a"}, {{U"a", U"seen"}});   // read this time: replaced
    EXPECT_EQ(table->modified, 0);
    EXPECT_EQ(readFile("DESCRIPT.ION"), "a seen\r\n");
}

TEST_F(WriterTest, NameWithALineBreakIsSkippedAndTold)
{
    // A line break would split the line in two. The third name has a blank and so needs quotes
    // around it, but contains quotes itself.
    auto table = tableOf({U"bad\nname", U"good", U"\"quoted\" name"});
    // No markEdited is needed here: these rows have no line from a file that could be kept in
    // place of the text.
    for (int i = 0; i < 3; ++i) setEntryDescription(*table, table->entries[i], U"x");
    table->modified = 1;
    int skipped = 0;
    EXPECT_EQ(descriptionFileBytes(*table, skipped), "good x\r\n");
    EXPECT_EQ(skipped, 2);

    // The warning comes after the file is written: the throw is the wait for a key, and by then
    // the file is in place and modified is 0.
    EXPECT_THROW(writeDescriptionFile(*table), ScriptExhausted);
    EXPECT_EQ(rowText(24).substr(0, 70), "WARNING : 2 names could not be written to DESCRIPT.ION  (Hit any key) ");
    EXPECT_EQ(table->modified, 0);
    EXPECT_EQ(readFile("DESCRIPT.ION"), "good x\r\n");
    EXPECT_EQ(entryDescription(*table, table->entries[0]), U"x");
}

// Saving tells how it went and leaves the telling to its caller: nothing on the screen, not
// even the top bar, and no key read.
TEST_F(WriterTest, SavingReportsTheOutcomeAndSaysNothing)
{
    // One name is skipped in each row, the one with the line break, and also when the open fails.
    // In the second row it has the only description, so nothing can be written and no file is
    // made.
    struct Row { const char* what; bool blocked; Text description; SaveOutcome outcome; int skipped;
                 int modified; bool fileAfter; };
    const std::vector<Row> rows = {
        {"a line", false, U"x", SaveOutcome::Saved, 1, 0, true},
        {"nothing to write: no file", false, U"", SaveOutcome::Saved, 1, 0, false},
        {"a directory in the way", true, U"x", SaveOutcome::OpenFailed, 1, 1, true},
    };
    for (const Row& row : rows) {
        std::remove((tempDir + "/DESCRIPT.ION").c_str());
        if (row.blocked) makeDir("DESCRIPT.ION");
        screenGrid = ScreenGrid{};
        console.script.clear();
        // Never used up: a save that waited for a key would take it, and the check below would
        // find the script empty.
        console.keys("x");
        auto table = tableOf({U"a", U"bad\nname"});
        setEntryDescription(*table, table->entries[0], row.description);
        setEntryDescription(*table, table->entries[1], U"y");
        table->modified = 1;
        const DescriptionSave save = saveDescriptions(*table);
        EXPECT_EQ(save.outcome, row.outcome) << row.what;
        EXPECT_EQ(save.namesSkipped, row.skipped) << row.what;
        EXPECT_EQ(table->modified, row.modified) << row.what;
        EXPECT_EQ(exists("DESCRIPT.ION"), row.fileAfter) << row.what;
        EXPECT_FALSE(console.script.empty()) << row.what << ": no key is read";
        EXPECT_TRUE(screenBlank()) << row.what;
        // Clears the directory away, so that it is not in the way of anything after this row.
        if (row.blocked) rmdir((tempDir + "/DESCRIPT.ION").c_str());
    }
}

// The scan keeps 600 of 700 files; the lines of the other 100 survive a save, and so does the
// line of a file that does not exist.
TEST_F(WriterTest, LinesOfEntriesBeyondTheTableSurvive)
{
    std::string old = "gone.txt old\r\n";
    std::string expected;
    for (int i = 0; i < 700; ++i) {
        const std::string name = "f" + std::to_string(i);
        writeFile(name, "");
        old += name + " d" + std::to_string(i) + "\r\n";
    }
    writeFile("DESCRIPT.ION", old);
    // For a wait during the scan or the read, which would throw without a key.
    console.keys("x");
    auto table = std::make_unique<EntryTable>();
    ASSERT_EQ(scanDirectory(*table), PcError::NoError);
    readDescriptionFile(*table);
    // The order in which a file system lists a directory is not fixed, so f0 may be one of the
    // files left out. It is changed only if it is in the table, and its old line is expected
    // otherwise.
    const int f0 = findEntry(*table, U"f0");
    if (f0 >= 0) {
        setEntryDescription(*table, table->entries[f0], U"changed");
        markEdited(table->entries[f0]);
    }
    writeDescriptionFile(*table);

    // The line break in front lets the first line be searched for like the others, and a search
    // for "\nf1 " cannot match inside another name.
    const std::string saved = "\n" + readFile("DESCRIPT.ION");
    EXPECT_EQ(saved.find("\ngone.txt old\r\n"), 0u);
    EXPECT_NE(saved.find(f0 >= 0 ? "\nf0 changed\r\n" : "\nf0 d0\r\n"), std::string::npos);
    // Starts at 1, as f0 was checked above.
    for (int i = 1; i < 700; ++i) {
        const std::string line = "\nf" + std::to_string(i) + " d" + std::to_string(i) + "\r\n";
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    }
}

} // namespace
