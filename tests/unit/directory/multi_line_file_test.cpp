// Multi-line descriptions through the reader and the writer: the breaks of a marked line are
// found in its decoded text, shown as U+000A, and written back as backslash-n with the marker.
#include <optional>
#include "directory/description_reader.hpp"
#include "directory/description_writer.hpp"
#include "directory_fixture.hpp"
#include "state/program_settings.hpp"
#include "unit/text/code_points.hpp"

namespace {

using MultiLineFileTest = DirectoryTest;

// Each case loads a file, edits one entry, saves, and compares the bytes written. The bytes 04 C2
// before the line end are the marker: with them backslash-n is a break, without them it is two
// ordinary characters. An edited line keeps its marker even when its last break is gone.
TEST_F(MultiLineFileTest, BreaksAreReadAndWrittenBackInTheFilesEncoding)
{
    struct Case {
        const char* what;
        std::optional<FileEncoding> page;   // the code page the user fixed
        std::string file;
        Text read;                          // a.txt's description as the table holds it
        Text edited;                        // then typed on a.txt; empty: only b.txt is edited
        std::string written;
    };
    const std::string bom = "\xEF\xBB\xBF";
    // In the ASCII case the typed break brings in the marker, whose C2 is not ASCII, so the file
    // is rewritten as UTF-8 with a byte order mark. In the Shift_JIS case 95 5C is one character,
    // so the n after it is a letter, and the break is the 5C 6E that follows. The UTF-16 strings
    // are given their lengths, 30 and 36 bytes, because their zero bytes would otherwise end them
    // early.
    const std::vector<Case> cases = {
        {"UTF-8: a break deleted, the marker kept", std::nullopt, "a.txt one\\ntwo\\nthree\x04\xC2\r\n",
         U"one\ntwo\nthree", U"onetwo\nthree", "a.txt onetwo\\nthree\x04\xC2\r\n"},
        {"UTF-8: the last break deleted, the marker kept", std::nullopt, "a.txt one\\ntwo\x04\xC2\n",
         U"one\ntwo", U"onetwo", "a.txt onetwo\x04\xC2\n"},
        {"no marker: backslash-n is two characters", std::nullopt, "a.txt one\\ntwo\r\n", U"one\\ntwo", U"",
         "a.txt one\\ntwo\r\nb.txt new\r\n"},
        {"an untouched marked line keeps its bytes", std::nullopt, "a.txt x\\ny\x04\xC2\r\n", U"x\ny", U"",
         "a.txt x\\ny\x04\xC2\r\nb.txt new\r\n"},
        {"a break typed into an ASCII file: the marker makes it UTF-8", std::nullopt, "a.txt one\r\n", U"one",
         U"one\ntwo", bom + "a.txt one\\ntwo\x04\xC2\r\n"},
        {"CP437", FileEncoding::Cp437, "a.txt caf\x82\\nbar\x04\xC2\r\n", U"café\nbar", U"café\nbar\nbaz",
         "a.txt caf\x82\\nbar\\nbaz\x04\xC2\r\n"},
        {"Windows-1252", FileEncoding::Windows1252, "a.txt caf\xE9\\n\x80\x04\xC2\r\n", U"café\n€", U"café€",
         "a.txt caf\xE9\x80\x04\xC2\r\n"},
        // Trail bytes 0x5C are no backslashes: only the real one before n is a break.
        {"Shift_JIS", FileEncoding::ShiftJis, "a.txt \x95\x5Cn\\n\x83\x5C\x04\xC2\r\n", U"表n\nソ", U"表n\nソ\n表",
         "a.txt \x95\x5Cn\\n\x83\x5C\\n\x95\x5C\x04\xC2\r\n"},
        {"Big5", FileEncoding::Big5, "a.txt \xA5\x5Cn\\n\xB3\x5C\x04\xC2\r\n", U"功n\n許", U"功n許",
         "a.txt \xA5\x5Cn\xB3\x5C\x04\xC2\r\n"},
        {"GBK", FileEncoding::Gbk, "a.txt \x81\x5Cn\\nx\x04\xC2\r\n",
         decodeEncodedText("\x81\x5C", FileEncoding::Gbk) + U"n\nx", U"y\nz", "a.txt y\\nz\x04\xC2\r\n"},
        {"UTF-16LE", std::nullopt, std::string("\xFF\xFE" "a\0.\0t\0x\0t\0 \0x\0\\\0n\0y\0\x04\0\xC2\0\r\0\n\0", 30),
         U"x\ny", U"x\ny\nz",
         std::string("\xFF\xFE" "a\0.\0t\0x\0t\0 \0x\0\\\0n\0y\0\\\0n\0z\0\x04\0\xC2\0\r\0\n\0", 36)},
    };
    for (const Case& c : cases) {
        writeFile("DESCRIPT.ION", c.file);
        auto table = tableOf({U"a.txt", U"b.txt"});
        // Set before loading, because the page decides how the file's bytes are decoded.
        table->pageSetting.page = c.page;
        loadDescriptionFile(*table);
        // Compared as hex, so that a failure shows the exact code points instead of control
        // characters.
        EXPECT_EQ(hex(entryDescription(*table, entryNamed(*table, U"a.txt"))), hex(c.read)) << c.what;
        // When a.txt is to stay untouched, b.txt is edited instead, so the save still has
        // something to write. Its new line goes after the existing ones.
        DirEntry& edited = entryNamed(*table, c.edited.empty() ? U"b.txt" : U"a.txt");
        setEntryDescription(*table, edited, c.edited.empty() ? U"new" : c.edited);
        markEdited(edited);
        EXPECT_EQ(saveDescriptions(*table).outcome, SaveOutcome::Saved) << c.what;
        EXPECT_EQ(hex(readFile("DESCRIPT.ION")), hex(c.written)) << c.what;
    }
}

// A change of encoding converts the text but not the marker. The 82 of the CP437 file becomes C3
// A9, while the marker's C2, which as a CP437 character would become three bytes, is written as it
// was. The entry b.txt had no line, so it comes last although the table holds it before c.txt.
TEST_F(MultiLineFileTest, ASaveAsUtf8KeepsTheMarkerBytes)
{
    writeFile("DESCRIPT.ION", "a.txt caf\x82\\nbar\x04\xC2\r\nc.txt x\\ny\x04\xC2\r\n");
    auto table = tableOf({U"a.txt", U"b.txt", U"c.txt"});
    table->pageSetting.page = FileEncoding::Cp437;
    loadDescriptionFile(*table);
    setEntryDescription(*table, entryNamed(*table, U"b.txt"), U"\u20AC");   // CP437 has no euro sign
    markEdited(entryNamed(*table, U"b.txt"));
    setEntryDescription(*table, entryNamed(*table, U"c.txt"), U"x\ny\nz");
    markEdited(entryNamed(*table, U"c.txt"));
    // The first save only reports that the page cannot hold the text. The edits stay in the table,
    // so the second call, with true to allow UTF-8, writes them without their being made again.
    EXPECT_TRUE(saveDescriptions(*table).needsUtf8);
    ASSERT_EQ(saveDescriptions(*table, {true, std::nullopt}).outcome, SaveOutcome::Saved);
    // The untouched line and the edited one alike: 0xC2 after 0x04 stays that byte.
    EXPECT_EQ(hex(readFile("DESCRIPT.ION")),
              hex("\xEF\xBB\xBF" "a.txt caf\xC3\xA9\\nbar\x04\xC2\r\nc.txt x\\ny\\nz\x04\xC2\r\n"
                  "b.txt \xE2\x82\xAC\r\n"));
}

// There is no DESCRIPT.ION at first; the save creates it, as UTF-8 because of the marker. No line
// is written for b.txt, which has no description.
TEST_F(MultiLineFileTest, ABreakWithoutAMarkerGetsOneAndReadsBack)
{
    auto table = tableOf({U"a.txt", U"b.txt"});
    setEntryDescription(*table, entryNamed(*table, U"a.txt"), U"first\nsecond");
    markEdited(entryNamed(*table, U"a.txt"));
    ASSERT_EQ(saveDescriptions(*table).outcome, SaveOutcome::Saved);
    EXPECT_EQ(hex(readFile("DESCRIPT.ION")), hex("\xEF\xBB\xBF" "a.txt first\\nsecond\x04\xC2\r\n"));
    // A fresh table, so the text compared below can only have come from the file.
    auto again = tableOf({U"a.txt", U"b.txt"});
    loadDescriptionFile(*again);
    EXPECT_EQ(hex(entryDescription(*again, entryNamed(*again, U"a.txt"))), hex(Text(U"first\nsecond")));
}

}  // namespace
