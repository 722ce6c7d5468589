// A description file read and saved through a buffer: what no entry names is never held but
// comes back byte for byte from the old file, wherever edits, deletions and new lines fall.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include "directory/description_reader.hpp"
#include "directory/description_writer.hpp"
#include "directory_fixture.hpp"
#include "state/long_work.hpp"
#include "state/program_settings.hpp"
#include "text/encoding_detection.hpp"

namespace {

using StreamedFileTest = DirectoryTest;

std::string utf16le(const std::string& ascii)
{
    std::string bytes;
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
}

// Foreign lines around three of the entries': a is edited, b deleted (F8), c untouched, d new.
struct Case {
    const char* what;
    std::string before;
    std::string after;
    FileEncoding encoding;
    bool forceUtf8 = false;
};

// The file is written by the caller.
std::unique_ptr<EntryTable> editDeleteAppend(bool forceUtf8)
{
    auto table = tableOf({U"a", U"b", U"c", U"d", U"caf\u00E9"});
    loadDescriptionFile(*table);
    setEntryDescription(*table, table->entries[0], U"new a");
    markEdited(table->entries[0]);
    dropSourceLine(*table, table->entries[1]);
    table->entries.erase(table->entries.begin() + 1);
    setEntryDescription(*table, table->entries[2], U"new d");
    table->modified = 1;
    EXPECT_EQ(saveDescriptions(*table, {forceUtf8, std::nullopt}).outcome, SaveOutcome::Saved);
    return table;
}

TEST_F(StreamedFileTest, ForeignLinesAreCopiedAsTheyAreAroundEveryEdit)
{
    const std::string foreign = "x1 one\r\n\"x 2\" two\r";   // its CR and the next LF are one end
    const std::vector<Case> cases = {
        // A CR alone is text: "x1 one\rb gone" is one foreign line.
        {"line ends of every kind", "x0 zero\na old\r\nx1 one\rb gone\r\nb gone\nc kept\n" + foreign + "\nlast",
         "x0 zero\na new a\r\nx1 one\rb gone\r\nc kept\n" + foreign + "\nlast\r\nd new d\r\n", FileEncoding::Ascii},
        {"LF the most frequent", "a old\nx\rb gone\nx3\nc kept", "a new a\nx\rb gone\nx3\nc kept\nd new d\n",
         FileEncoding::Ascii},
        {"a last line ending in a CR takes an end before the new line", "a old\r\nb gone\r\nc kept\r",
         "a new a\r\nc kept\r\r\nd new d\r\n", FileEncoding::Ascii},
        {"no end after the last line, CR LF the most frequent", "a old\r\nb gone\r\nx1 one\r\nc kept",
         "a new a\r\nx1 one\r\nc kept\r\nd new d\r\n", FileEncoding::Ascii},
        {"data after 0x04 of an edited line, an end-of-file mark", "a old\x04" "data\r\nb gone\r\nzz\x1A",
         "a new a\x04" "data\r\nzz\r\nd new d\r\n\x1A", FileEncoding::Ascii},
        {"UTF-16", "\xFF\xFE" + utf16le("a old\r\nx1 one\nb gone\r\nc kept\r\n"),
         "\xFF\xFE" + utf16le("a new a\r\nx1 one\nc kept\r\nd new d\r\n"), FileEncoding::Utf16Le},
        {"CP437 re-encoded as UTF-8", "caf\x82 \x82t\x82\r\nx\x82 \x82\r\na old\r\nb gone\r\n",
         "\xEF\xBB\xBF" "caf\xC3\xA9 \xC3\xA9t\xC3\xA9\r\nx\xC3\xA9 \xC3\xA9\r\na new a\r\nd new d\r\n",
         FileEncoding::Utf8Bom, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("DESCRIPT.ION", c.before);
        auto table = editDeleteAppend(c.forceUtf8);
        EXPECT_EQ(readFile("DESCRIPT.ION"), c.after);
        EXPECT_EQ(table->descriptionEncoding, c.encoding);
        // Only the lines of entries are known, each where it now lies.
        const std::string after = readFile("DESCRIPT.ION");
        for (const DirEntry& entry : table->entries) {
            if (entry.sourceLine < 0) continue;
            const DescriptionLine& line = table->lines[entry.sourceLine];
            const std::string name = isUtf16(c.encoding) ? utf16le(utf8(entryName(*table, entry))) : utf8(entryName(*table, entry));
            EXPECT_LE(line.start + line.size, after.size());
            EXPECT_EQ(after.substr(line.start, name.size()), name);
        }
        EXPECT_LE(table->lines.size(), 4u);
    }
}

TEST_F(StreamedFileTest, ThousandsOfForeignLinesCostNoLineRecords)
{
    std::string file;
    for (int i = 0; i < 20000; ++i) file += "other" + std::to_string(i) + " foreign\r\n";
    file += "a mine\r\n";
    writeFile("DESCRIPT.ION", file);
    auto table = tableOf({U"a"});
    loadDescriptionFile(*table);
    EXPECT_EQ(table->lines.size(), 1u);
    EXPECT_EQ(entryDescription(*table, table->entries[0]), U"mine");
    setEntryDescription(*table, table->entries[0], U"ours");
    markEdited(table->entries[0]);
    ASSERT_EQ(saveDescriptions(*table).outcome, SaveOutcome::Saved);
    EXPECT_TRUE(readFile("DESCRIPT.ION") == file.substr(0, file.size() - 8) + "a ours\r\n");
}

// A file mostly hole (as `truncate` makes one) stays mostly hole after a save.
TEST_F(StreamedFileTest, HolesOfASparseFileStayHoles)
{
    constexpr off_t kSize = off_t(64) << 20;
    writeFile("DESCRIPT.ION", "a first\r\nx foreign\r\n");
    ASSERT_EQ(truncate("DESCRIPT.ION", kSize), 0);
    std::string tail = "\r\nb near the end\r\n";
    {
        FILE* f = fopen("DESCRIPT.ION", "ab");
        ASSERT_NE(f, nullptr);
        fwrite(tail.data(), 1, tail.size(), f);
        fclose(f);
    }
    struct stat st {};
    ASSERT_EQ(stat("DESCRIPT.ION", &st), 0);
    if (st.st_blocks * 512 > (off_t(4) << 20)) GTEST_SKIP() << "this file system keeps no holes";
    auto table = tableOf({U"a", U"b"});
    loadDescriptionFile(*table);
    EXPECT_EQ(entryDescription(*table, table->entries[1]), U"near the end");
    setEntryDescription(*table, table->entries[0], U"edited");
    markEdited(table->entries[0]);
    ASSERT_EQ(saveDescriptions(*table).outcome, SaveOutcome::Saved);
    ASSERT_EQ(stat("DESCRIPT.ION", &st), 0);
    EXPECT_LT(st.st_blocks * 512, off_t(4) << 20) << "the hole was written out";
    EXPECT_EQ(st.st_size, kSize + off_t(tail.size()) + 1);   // "edited" is one byte longer than "first"
    const std::string after = readFile("DESCRIPT.ION");
    EXPECT_EQ(after.substr(0, 21), std::string("a edited\r\nx foreign\r\n"));
    EXPECT_EQ(after.substr(21, 4096), std::string(4096, '\0'));
    EXPECT_EQ(after.substr(after.size() - tail.size()), tail);
}

bool noTemporaryFiles()
{
    DIR* dir = opendir(".");
    bool none = true;
    while (dirent* e = readdir(dir))
        if (std::string(e->d_name).rfind(".DESCRIPT.ION.", 0) == 0) none = false;
    closedir(dir);
    return none;
}

// The save copies from the file it read; another program's version is not taken for it.
TEST_F(StreamedFileTest, FileChangedSinceTheReadIsRefused)
{
    writeFile("DESCRIPT.ION", "a old\r\nx foreign\r\n");
    auto table = tableOf({U"a"});
    loadDescriptionFile(*table);
    setEntryDescription(*table, table->entries[0], U"mine");
    markEdited(table->entries[0]);
    table->modified = 1;
    writeFile("DESCRIPT.ION", "x theirs, longer than before\r\na theirs\r\n");
    const DescriptionSave save = saveDescriptions(*table);
    EXPECT_EQ(save.outcome, SaveOutcome::OpenFailed);
    EXPECT_TRUE(save.fileChanged);
    EXPECT_EQ(readFile("DESCRIPT.ION"), "x theirs, longer than before\r\na theirs\r\n");
    EXPECT_EQ(entryDescription(*table, table->entries[0]), U"mine");
    EXPECT_EQ(table->modified, 1);
    EXPECT_TRUE(noTemporaryFiles());
}

int watcherCalls = 0;
bool stopAtOnce(const WorkProgress& progress)
{
    EXPECT_EQ(progress.kind, WorkProgress::Kind::Read);
    EXPECT_GT(progress.total, progress.done);
    ++watcherCalls;
    return false;
}

// Reads the table's DESCRIPT.ION with Esc pressed at the first progress report.
void loadStoppedAtOnce(EntryTable& table)
{
    watcherCalls = 0;
    loadDescriptionFile(table, nullptr, stopAtOnce);
    EXPECT_EQ(watcherCalls, 1);
}

// Esc during the read: what was not read is copied as it is, new lines go after it.
TEST_F(StreamedFileTest, StoppedReadKeepsTheUnreadRest)
{
    std::string file = "a first\r\n";
    while (file.size() < (size_t(3) << 20)) file += "filler line for the rest of the file\n";
    file += "b unread\r\n";
    writeFile("DESCRIPT.ION", file + "\x1A");
    auto table = tableOf({U"a", U"b", U"c"});
    loadStoppedAtOnce(*table);
    EXPECT_TRUE(table->readStopped);
    EXPECT_EQ(entryDescription(*table, table->entries[0]), U"first");
    EXPECT_EQ(table->entries[1].descriptionBytes, 0);
    setEntryDescription(*table, table->entries[0], U"edited");
    markEdited(table->entries[0]);
    setEntryDescription(*table, table->entries[2], U"new");
    ASSERT_EQ(saveDescriptions(*table).outcome, SaveOutcome::Saved);
    EXPECT_TRUE(readFile("DESCRIPT.ION") == "a edited" + file.substr(7) + "c new\n\x1A");
    EXPECT_TRUE(table->readStopped);
    // A second save knows where the rest now lies.
    setEntryDescription(*table, table->entries[0], U"again");
    markEdited(table->entries[0]);
    ASSERT_EQ(saveDescriptions(*table).outcome, SaveOutcome::Saved);
    EXPECT_TRUE(readFile("DESCRIPT.ION") == "a again" + file.substr(7) + "c new\n\x1A");
}

// The first pass takes the file for UTF-8 until a line far down says otherwise: then every
// line is read again in the page, as if that had been known from the start.
TEST_F(StreamedFileTest, LateEvidenceOfACodePageReadsTheFileAgain)
{
    std::string file = "caf\xC3\xA9.txt d\xC3\xA9j\xC3\xA0\r\n";
    for (int i = 0; i < 50000; ++i) file += "other" + std::to_string(i) + " x\r\n";
    file += "b.txt \x82t\x82\r\n";
    writeFile("DESCRIPT.ION", file);
    auto table = tableOf({U"caf\u00E9.txt", U"b.txt"});
    loadDescriptionFile(*table);
    // The page the whole file in memory would have been given.
    EXPECT_EQ(table->descriptionEncoding, chooseFileEncoding(file, hostNameMatcher({"caf\xC3\xA9.txt", "b.txt"})));
    table = tableOf({U"caf\u00E9.txt", U"b.txt"});
    table->pageSetting.page = FileEncoding::Cp437;
    loadDescriptionFile(*table);
    EXPECT_EQ(table->descriptionEncoding, FileEncoding::Cp437);
    EXPECT_EQ(utf8(entryDescription(*table, table->entries[0])), "d\u251C\u2310j\u251C\u00E1");
    EXPECT_EQ(utf8(entryDescription(*table, table->entries[1])), "\u00E9t\u00E9");
    EXPECT_EQ(table->lines.size(), 2u);
}

// Esc in the middle of a line of many MiB: the read stops before that line.
TEST_F(StreamedFileTest, ReadStoppedInsideALongLineKeepsThatLine)
{
    const std::string file = "a first\r\n" + std::string(size_t(3) << 20, 'z') + "\r\nb last\r\n";
    writeFile("DESCRIPT.ION", file);
    auto table = tableOf({U"a", U"b"});
    loadStoppedAtOnce(*table);
    ASSERT_TRUE(table->readStopped);
    EXPECT_EQ(table->readEnd, 9u);
    EXPECT_EQ(table->entries[1].descriptionBytes, 0);
    setEntryDescription(*table, table->entries[0], U"edited");
    markEdited(table->entries[0]);
    ASSERT_EQ(saveDescriptions(*table).outcome, SaveOutcome::Saved);
    EXPECT_TRUE(readFile("DESCRIPT.ION") == "a edited" + file.substr(7));
}

}  // namespace

namespace {

// A line over 1 MiB keeps its data after 0x04 in the file, never in the table: a save
// re-encoding the file writes that data piece by piece, its marker of line breaks as 0x04 0xC2.
TEST_F(StreamedFileTest, DataOfAnOverLongLineIsReencodedPieceByPiece)
{
    const std::string pad(size_t(1) << 20, 'x');
    std::string accents;
    for (int i = 0; i < 3000; ++i) accents += "\x82";
    writeFile("DESCRIPT.ION", "x\x82 \x82\r\na old\x04" + pad + accents + "\x04\xC2\r\n");
    auto table = tableOf({U"a"});
    loadDescriptionFile(*table);
    ASSERT_EQ(table->descriptionEncoding, FileEncoding::Cp437);
    EXPECT_EQ(entryDescription(*table, table->entries[0]), U"old");
    EXPECT_FALSE(table->entries[0].hasExtension);
    setEntryDescription(*table, table->entries[0], U"new\nline");
    markEdited(table->entries[0]);
    ASSERT_EQ(saveDescriptions(*table, {true, std::nullopt}).outcome, SaveOutcome::Saved);
    std::string utf8Accents;
    for (int i = 0; i < 3000; ++i) utf8Accents += "\xC3\xA9";
    EXPECT_TRUE(readFile("DESCRIPT.ION") == "\xEF\xBB\xBF" "x\xC3\xA9 \xC3\xA9\r\na new\\nline\x04" + pad + utf8Accents +
                                                "\x04\xC2\r\n");
    // Read again, the line is the same entry's with the same breaks.
    auto again = tableOf({U"a"});
    loadDescriptionFile(*again);
    EXPECT_EQ(entryDescription(*again, again->entries[0]), U"new\nline");
}

}  // namespace

namespace {

// A description that ends in a CR comes back with it: its line ends in CR LF, since an LF
// right after the CR would read as one CR LF end and take the CR with it.
TEST_F(StreamedFileTest, ADescriptionEndingInACrKeepsItInAnLfFile)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a old\nc kept\n", "a new\r\r\nc kept\nd new\r\r\n"},   // edited and new lines
        {"a old\nc kept", "a new\r\r\nc kept\nd new\r\r\n"},     // after a last line without an end
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        writeFile("DESCRIPT.ION", before);
        auto table = tableOf({U"a", U"c", U"d"});
        loadDescriptionFile(*table);
        setEntryDescription(*table, table->entries[0], U"new\r");
        markEdited(table->entries[0]);
        setEntryDescription(*table, table->entries[2], U"new\r");
        table->modified = 1;
        ASSERT_EQ(saveDescriptions(*table).outcome, SaveOutcome::Saved);
        EXPECT_EQ(readFile("DESCRIPT.ION"), after);
        auto again = tableOf({U"a", U"c", U"d"});
        loadDescriptionFile(*again);
        EXPECT_EQ(entryDescription(*again, again->entries[0]), U"new\r");
        EXPECT_EQ(entryDescription(*again, again->entries[2]), U"new\r");
    }
}

}  // namespace
