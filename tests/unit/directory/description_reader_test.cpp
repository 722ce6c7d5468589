/*
 * Turns the bytes of a description file into descriptions on table rows and checks the result.
 * Most tests write DESCRIPT.ION into the test directory, build a table with tableOf, run the
 * reader and look at the entries. readDescriptionFile may write to the screen and wait for a key,
 * while loadDescriptionFile and attachDescriptionBytes report through their return values. The
 * console script plays the keyboard: a key left in it shows that nothing waited, and a wait with
 * no key left throws ScriptExhausted.
 */
#include <optional>
#include <sys/stat.h>
#include "commands/directory_messages.hpp"
#include "console/virtual_screen.hpp"
#include "control/directory_reading.hpp"
#include "directory/description_reader.hpp"
#include "directory_fixture.hpp"
#include "state/program_settings.hpp"

namespace {

using ReaderTest = DirectoryTest;

// Has a name with a blank, two names that differ only in case, and one with a raw byte: 0x82,
// which is not valid UTF-8 there, is held as 0xDC00 plus the byte, U+DC82.
const std::vector<Text> kNames = {U"My File.txt", U"a.txt", U"b.txt", U"café.txt", U"raw\xDC82.txt",
                                  U"README", U"readme"};

// Adds no byte order mark; the rows put it in front. For é, 0x00E9, the bytes are E9 00 in
// little-endian and 00 E9 in big-endian order.
std::string utf16(const std::u16string& text, bool bigEndian)
{
    std::string bytes;
    for (char16_t c : text) {
        const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
        // The braces make a string of these two chars, and a zero byte counts like any other.
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

TEST_F(ReaderTest, LineFormatsAndEncodings)
{
    // One entry is checked per row, even when the file has lines for others. The extension is the
    // data from 0x04 on, with the 0x04 itself.
    struct Row { std::string file; Text name; Text description; Text extension = U""; };
    // Strings with a NUL are given a length, as they would otherwise end at it: 11 is the whole
    // line, 10 leaves off the LF, which turns the CR into text. Of two lines for one entry the
    // later wins, but an exact name goes before one in another case, so readme keeps "lower"
    // although README follows. The literal after the byte order mark is split because the c of
    // café would otherwise be read as part of the hex escape.
    const std::vector<Row> rows = {
        {"\"my file.TXT\"   Notes\r\n", U"My File.txt", U"Notes"},
        {"\"My File.txt\"Notes", U"My File.txt", U"Notes"},
        {"\"My File.txt Notes\r\n", U"My File.txt", U""},
        {"a.txt \r\nb.txt x\r\n", U"a.txt", U""},
        {"a.txt\tTabbed\r\n", U"a.txt", U"Tabbed"},
        {"\"My File.txt\"\tQuoted, then a tab\r\n", U"My File.txt", U"Quoted, then a tab"},
        {"a.txt,b.txt comma\r\n", U"a.txt", U""},
        {" a.txt leading blank\r\n", U"a.txt", U""},
        // A CR without an LF after it is text.
        {"a.txt one\rb.txt two\r", U"a.txt", U"one\rb.txt two\r"},
        {"a.txt one\rb.txt two\r", U"b.txt", U""},
        {"a.txt one\r\nb.txt two\r\n", U"a.txt", U"one"},
        {"a.txt one\r\r\nb.txt two", U"b.txt", U"two"},
        {"a.txt one\nb.txt last without end", U"b.txt", U"last without end"},
        {std::string("a.txt x\0y\r\n", 10), U"a.txt", Text(U"x\0y\r", 4)},
        {std::string("a.txt x\0y\r\n", 11), U"a.txt", Text(U"x\0y", 3)},
        {"a.txt trailing  \r\n", U"a.txt", U"trailing  "},
        {"a.txt first\r\nA.TXT second\r\n", U"a.txt", U"second"},
        {"readme lower\r\nREADME upper\r\n", U"readme", U"lower"},
        // UTF-8 text: the data after 0x04 is no evidence for a code page.
        {"a.txt desc\x04\xC2\r\n", U"a.txt", U"desc", U"\x04\xDCC2"},
        {"caf\x82.txt Cafe notes\r\n", U"café.txt", U"Cafe notes"},
        {"raw\x82.txt raw bytes\r\n", U"raw\xDC82.txt", U"raw bytes"},
        {"\xEF\xBB\xBF" "café.txt Notiz \xC3\xBC\r\n", U"café.txt", U"Notiz ü"},
        {"café.txt plain UTF-8\n", U"café.txt", U"plain UTF-8"},
        {"\xFF\xFE" + utf16(u"b.txt wide\r\ncafé.txt wider\r\n", false), U"café.txt", U"wider"},
        {"\xFE\xFF" + utf16(u"b.txt wide\r\ncafé.txt big end", true), U"café.txt", U"big end"},
        {"\xFE\xFF" + utf16(u"b.txt wide\rcafé.txt big end", true), U"b.txt", U"wide\rcafé.txt big end"},
        {"\xFF\xFE" + utf16(u"b.txt odd end", false) + "\x41", U"b.txt", U"odd end"},
    };
    for (const Row& row : rows) {
        writeFile("DESCRIPT.ION", row.file);
        // A new table for each row, so no description is left from the row before.
        auto table = tableOf(kNames);
        readDescriptionFile(*table);
        const DirEntry& entry = entryNamed(*table, row.name);
        EXPECT_EQ(utf8(entryDescription(*table, entry)), utf8(row.description)) << row.file;
        EXPECT_EQ(utf8(entryExtension(*table, entry)), utf8(row.extension)) << row.file;
        EXPECT_TRUE(table->descriptionFileExisted);
    }
}

TEST_F(ReaderTest, FindsTheFileInAnyCaseAndSaysWhenThereIsNone)
{
    auto table = tableOf({U"a.txt"});
    readDescriptionFile(*table);
    // No file has been written yet. The table still holds a file name, in upper case.
    EXPECT_EQ(rowText(0).substr(0, 27), "No DESCRIPT.ION file found ");
    EXPECT_FALSE(table->descriptionFileExisted);
    EXPECT_EQ(table->descriptionFileName, U"DESCRIPT.ION");

    writeFile("descript.ion", "a.txt found\r\n");
    // The lower-case file is a row of the table too, as it would be after a scan.
    table = tableOf({U"a.txt", U"descript.ion"});
    readDescriptionFile(*table);
    EXPECT_EQ(table->descriptionFileName, U"descript.ion");
    EXPECT_EQ(entryDescription(*table, table->entries[0]), U"found");
}

// A directory cannot hold descriptions: a file named in another case is used instead.
TEST_F(ReaderTest, DirectoryNamedLikeTheFileGivesWayToTheFile)
{
    makeDir("DESCRIPT.ION");
    writeFile("descript.ion", "a.txt found\r\n");
    auto table = tableOf({U"DESCRIPT.ION", U"a.txt", U"descript.ion"});
    // tableOf sets only names and dates, so the flag is set by hand to agree with the disk.
    table->entries[0].isDirectory = 1;
    readDescriptionFile(*table);
    EXPECT_EQ(utf8(table->descriptionFileName), "descript.ion");
    EXPECT_EQ(utf8(entryDescription(*table, entryNamed(*table, U"a.txt"))), "found");
}

// A file that is there but cannot be read is no missing file: no "not found" line, nothing
// parsed, and the error once the list is up. Root reads everything, so a FIFO stands in.
TEST_F(ReaderTest, UnreadableFileIsToldOnTheBottomRowNotTakenForMissing)
{
    // Without the FIFO the rest would run against a missing file, hence ASSERT.
    ASSERT_EQ(mkfifo((tempDir + "/DESCRIPT.ION").c_str(), 0644), 0);
    auto table = tableOf({U"a.txt"});
    readDescriptionFile(*table);
    EXPECT_FALSE(screenShows("No DESCRIPT.ION file found"));
    EXPECT_TRUE(table->descriptionFileUnreadable);
    EXPECT_FALSE(table->descriptionFileExisted);
    EXPECT_EQ(utf8(table->descriptionReadReason), "not a plain file");

    // One key for one message: the first call uses it up and puts the status line back.
    console.keys("x");
    announceUnreadableDescriptionFile(*table);
    EXPECT_TRUE(console.script.empty()) << "the message waits for a key";
    EXPECT_FALSE(screenShows("ERROR : Could not read")) << "the status line is back after the key";

    // With no key left the wait throws while the message is still up, which lets the next lines
    // read it from the bottom row.
    EXPECT_THROW(announceUnreadableDescriptionFile(*table), ScriptExhausted);
    const std::string message = "ERROR : Could not read file DESCRIPT.ION (not a plain file)  (Hit any key)";
    // Padded to the full 80 columns, so anything left over from the status line would show as a
    // difference.
    EXPECT_EQ(rowText(24), message + std::string(80 - message.size(), ' '));
    EXPECT_EQ(screenGrid.at(24, 0).attr, programSettings.colors.warning);

    std::remove((tempDir + "/DESCRIPT.ION").c_str());
    // The unreadable flag belongs to the table, so the removed FIFO is checked with a new one.
    table = tableOf({U"a.txt"});
    readDescriptionFile(*table);
    EXPECT_FALSE(table->descriptionFileUnreadable);
    announceUnreadableDescriptionFile(*table);   // nothing to say: a wait for a key would throw
}

// Lines past 1 MiB take another path: their name and description come from the first MiB,
// their data after 0x04 is not held (a save copies it from the file).
TEST_F(ReaderTest, OverLongDescriptionIsWarnedAboutAndCut)
{
    const std::string long520(520, 'd');
    std::string accents;
    // é is two bytes in UTF-8, so this makes 1,200,000 bytes, more than the 1,048,576 of 1 MiB.
    // That row passes the limit through its data after 0x04 alone, and "desc" comes out whole with
    // no warning.
    for (int i = 0; i < 600000; ++i) accents += "é";
    struct Row { std::string line; size_t size; bool warned; Text extension; };
    // 511 characters fit and the 512th is cut. A long line for a name not in the table gives no
    // warning. "\x04" stands in a literal of its own because the first letters of "data" and "far"
    // are hex digits and would join the escape.
    const std::vector<Row> rows = {
        {"a.txt " + std::string(511, 'd'), 511, false, U""},
        {"a.txt " + long520, 511, true, U""},
        {"a.txt " + long520 + "\x04" "data", 511, true, U"\x04" "data"},
        {"nothing.txt " + long520, 0, false, U""},
        {"a.txt " + std::string(2 << 20, 'd') + "\x04" "far", 511, true, U""},
        {"a.txt desc\x04" + accents, 4, false, U""},
    };
    for (const Row& row : rows) {
        writeFile("DESCRIPT.ION", row.line + "\r\n");
        // Screen and script start afresh: a row without a warning leaves its key and would upset
        // the next check.
        screenGrid = ScreenGrid{};
        console.script.clear();
        console.keys("x");
        auto table = tableOf({U"a.txt"});
        readDescriptionFile(*table);
        const DirEntry& entry = table->entries[0];
        EXPECT_EQ(entryDescription(*table, entry).size(), row.size) << row.line.size();
        EXPECT_TRUE(entryExtension(*table, entry) == row.extension) << row.line.size();
        // The key is used up exactly when the warning was shown and waited.
        EXPECT_EQ(console.script.empty(), row.warned) << row.line.size();
        EXPECT_EQ(screenShows("A  description  was longer  than 511  chars."), row.warned);
        EXPECT_EQ(screenShows("Now press any key."), row.warned);
    }
}

// Loading tells what it found and leaves the telling to its caller: nothing on the screen,
// no key read.
TEST_F(ReaderTest, LoadingReportsTheFileAndTheCutsAndSaysNothing)
{
    const std::string long520(520, 'd');
    // No value means that no file is made. The text of the FIFO row is not used, as its status
    // decides first.
    struct Row { const char* what; std::optional<std::string> file; ReadStatus status; int cut; };
    const std::vector<Row> rows = {
        {"no file", std::nullopt, ReadStatus::Absent, 0},
        {"a short line", "a.txt x\r\n", ReadStatus::Read, 0},
        {"two over-long", "a.txt " + long520 + "\r\nb.txt " + long520 + "\r\n", ReadStatus::Read, 2},
        {"over-long for no entry", "nothing.txt " + long520 + "\r\n", ReadStatus::Read, 0},
        {"a FIFO", "", ReadStatus::Unreadable, 0},
    };
    for (const Row& row : rows) {
        // Frees the name of what the row before left there; mkfifo would fail on an existing file.
        std::remove((tempDir + "/DESCRIPT.ION").c_str());
        if (row.status == ReadStatus::Unreadable) ASSERT_EQ(mkfifo((tempDir + "/DESCRIPT.ION").c_str(), 0644), 0);
        else if (row.file) writeFile("DESCRIPT.ION", *row.file);
        screenGrid = ScreenGrid{};
        console.script.clear();
        // There to be left over: a load that waited for a key would take it.
        console.keys("x");
        auto table = tableOf({U"a.txt", U"b.txt"});
        const DescriptionLoad load = loadDescriptionFile(*table);
        EXPECT_EQ(load.file, row.status) << row.what;
        // Counts cut descriptions of entries, so the long line for nothing.txt adds none.
        EXPECT_EQ(load.overLongCut, row.cut) << row.what;
        EXPECT_EQ(table->descriptionFileUnreadable, row.status == ReadStatus::Unreadable) << row.what;
        EXPECT_FALSE(console.script.empty()) << row.what << ": no key is read";
        EXPECT_TRUE(screenBlank()) << row.what;
    }
    std::remove((tempDir + "/DESCRIPT.ION").c_str());
}

TEST_F(ReaderTest, AttachedBytesCountTheirCuts)
{
    auto table = tableOf({U"a.txt", U"b.txt"});
    console.keys("x");
    // Takes the bytes directly, with no file on disk. 600 characters are cut to 511, and the
    // result 1 counts that one cut.
    EXPECT_EQ(attachDescriptionBytes(*table, "a.txt " + std::string(600, 'd') + "\r\nb.txt x\r\n"), 1);
    EXPECT_EQ(entryDescription(*table, table->entries[0]).size(), 511u);
    EXPECT_EQ(entryDescription(*table, table->entries[1]), U"x");
    EXPECT_FALSE(console.script.empty());
    EXPECT_TRUE(screenBlank());
}

TEST_F(ReaderTest, RemembersTheLineAsReadForAnEntry)
{
    // The lone 0x82 is not valid UTF-8, so the file is taken as CP437, where it is é. The long
    // second line gives a cut description.
    writeFile("DESCRIPT.ION", "A.TXT    spaced\x82\nb.txt " + std::string(600, 'x') + "\r\n");
    auto table = tableOf({U"a.txt", U"b.txt"});
    // For the warning about the cut; without a key the read would throw.
    console.keys("x");
    readDescriptionFile(*table);
    EXPECT_EQ(table->descriptionEncoding, FileEncoding::Cp437);
    const DirEntry& a = table->entries[0];
    // The index into table->lines, checked with ASSERT because the checks after it rest on it.
    ASSERT_EQ(a.sourceLine, 0);
    // Where "A.TXT    spaced\x82" lies, and its end.
    EXPECT_EQ(table->lines[0].start, 0u);
    // Counted in bytes without the line end: 5 for the name, 4 blanks, 6 for "spaced" and 1 for
    // 0x82.
    EXPECT_EQ(table->lines[0].size, 16u);
    EXPECT_EQ(table->lines[0].end, LineEnd::Lf);
    EXPECT_EQ(entryDescription(*table, a), U"spacedé");
    EXPECT_FALSE(a.edited);
    // A cut description is written back as the table holds it.
    EXPECT_EQ(table->entries[1].sourceLine, 1);
    EXPECT_TRUE(table->entries[1].edited);
}

} // namespace
