// Description files as other tools write them: code pages, their line forms and line ends.
// Each case is a small directory of UTF-8 host names whose DESCRIPT.ION is made with the C
// library's iconv. The reader must give each entry its description, and a save after an edit
// must change the edited lines alone, byte for byte.
#include <sys/stat.h>
#include <unistd.h>
#include "commands/directory_messages.hpp"
#include "control/directory_reading.hpp"
#include "directory/description_reader.hpp"
#include "directory/description_writer.hpp"
#include "directory_fixture.hpp"
#include "screen/help_window.hpp"
#include "state/program_settings.hpp"
#include "unit/text/iconv_bytes.hpp"

namespace {

// One line of the file: its text (UTF-8, converted to the case's page) and raw bytes after it
// (other programs' data, never converted).
struct Line {
    std::string text;
    // Appended after conversion and before the line end, so these bytes reach the file untouched
    // by iconv. Empty for a line that is text alone.
    std::string raw = "";
};

// The line index gets newText (its raw bytes stay); kAppended adds newText at the end;
// kRemoved takes the line out.
constexpr int kAppended = -1;
// Such an edit names its line by text, not by index: newText holds the text of the line that must
// disappear, as "a.txt First" does in the LF case.
constexpr int kRemoved = -2;
// Two halves that must agree: name and description are what the test sets in the table, line and
// newText are what the saved file must then show. linesAfter uses only the second half, so the
// expected bytes never depend on the code under test.
struct Edit {
    std::string name;
    std::string description;
    int line;
    std::string newText = "";
};

// What the reader must give an entry before any edit. An empty description means that the entry
// found none, as for comma.txt, whose line has a comma right after the name.
struct Seen {
    std::string name;
    std::string description;
};

// The rows of kCases fill these fields by position, so a new field belongs at the end with a
// default, or every row has to change.
struct Case {
    const char* what;
    const char* page;   // iconv's name for the file's encoding
    std::vector<std::string> files;
    std::vector<Line> lines;
    std::vector<Seen> seen;
    std::vector<Edit> edits;
    // Put after every line, appended ones too, so a case has one kind of line end throughout.
    std::string end = "\r\n";
    std::string trailer = "";   // after the last line end, e.g. the 0x1A mark
};

// Builds both the file the reader gets and the file a save must leave: the same case with c.lines,
// then with the lines linesAfter returns.
std::string fileBytes(const Case& c, const std::vector<Line>& lines)
{
    std::string bytes;
    for (const Line& line : lines) {
        const std::string text = iconvBytes(line.text, c.page);
        // Text that converts to nothing would be missing from the input and the expected bytes
        // alike, and the comparison could still pass. The check reports it with the case and the
        // line.
        EXPECT_TRUE(line.text.empty() || !text.empty()) << c.what << ": " << line.text;
        bytes += text + line.raw + c.end;
    }
    // The trailer follows the last line end, so lines added by an edit must land before a 0x1A
    // mark, not after it.
    return bytes + c.trailer;
}

// Works out the lines a correct save leaves: replacements first, then removals, then additions at
// the end. Edit indexes count the original lines, which is why nothing is taken out until every
// replacement is made.
std::vector<Line> linesAfter(const Case& c)
{
    std::vector<Line> lines = c.lines;
    std::vector<Line> appended;
    for (const Edit& edit : c.edits) {
        // A new line has no raw bytes, and it is held back so that it cannot shift or match the
        // lines handled below.
        if (edit.line == kAppended) appended.push_back(Line{edit.newText});
        else if (edit.line >= 0) lines[edit.line].text = edit.newText;
    }
    std::vector<Line> after;
    for (size_t i = 0; i < lines.size(); ++i) {
        bool removed = false;
        for (const Edit& edit : c.edits) removed = removed || (edit.line == kRemoved && edit.newText == lines[i].text);
        if (!removed) after.push_back(lines[i]);
    }
    after.insert(after.end(), appended.begin(), appended.end());
    return after;
}

// ASavedFileSavesAgainUnchanged takes the line forms case by its index, 5, so a new case goes
// after it or that number changes too. In that case the later of two dup.txt lines wins, the tab
// after an edited name becomes a blank, and data.txt with its description cleared keeps its line
// because of the bytes from 0x04 on.
const std::vector<Case> kCases = {
    {"Windows-1252, Danish and French", "CP1252",
     {"smørrebrød.txt", "crème brûlée.doc", "Æble.txt"},
     {{"smørrebrød.txt Opskrift på smørrebrød"}, {"\"crème brûlée.doc\" Dessert à la française"},
      {"Æble.txt Æbler fra Fyn"}},
     {{"smørrebrød.txt", "Opskrift på smørrebrød"}, {"crème brûlée.doc", "Dessert à la française"},
      {"Æble.txt", "Æbler fra Fyn"}},
     {{"Æble.txt", "Pærer og æbler", 2, "Æble.txt Pærer og æbler"}}},
    {"CP850", "CP850",
     {"Müller.txt", "façade.doc", "Straße.txt"},
     {{"Müller.txt Brief an Herrn Müller"}, {"façade.doc Plan de la façade"}, {"Straße.txt Karte"}},
     {{"Müller.txt", "Brief an Herrn Müller"}, {"façade.doc", "Plan de la façade"}, {"Straße.txt", "Karte"}},
     {{"Straße.txt", "Karte der Straße", 2, "Straße.txt Karte der Straße"}}},
    {"CP866, Russian", "CP866",
     {"Отчёт.txt", "Смета.doc", "Письмо.txt"},
     {{"Отчёт.txt Годовой отчёт"}, {"Смета.doc Смета на ремонт"}, {"Письмо.txt Письмо директору"}},
     {{"Отчёт.txt", "Годовой отчёт"}, {"Смета.doc", "Смета на ремонт"}, {"Письмо.txt", "Письмо директору"}},
     {{"Смета.doc", "Новая смета", 1, "Смета.doc Новая смета"}}},
    {"Windows-1251, Russian", "CP1251",
     {"Отчёт.txt", "Смета.doc", "Письмо.txt"},
     {{"Отчёт.txt Годовой отчёт"}, {"Смета.doc Смета на ремонт"}, {"Письмо.txt Письмо директору"}},
     {{"Отчёт.txt", "Годовой отчёт"}, {"Смета.doc", "Смета на ремонт"}, {"Письмо.txt", "Письмо директору"}},
     {{"Отчёт.txt", "Квартальный отчёт", 0, "Отчёт.txt Квартальный отчёт"}}},
    {"GBK, Chinese", "GBK",
     {"报告.txt", "会议记录.doc", "照片.jpg"},
     {{"报告.txt 年度报告"}, {"会议记录.doc 第三次会议记录"}, {"照片.jpg 北京的照片"}},
     {{"报告.txt", "年度报告"}, {"会议记录.doc", "第三次会议记录"}, {"照片.jpg", "北京的照片"}},
     {{"照片.jpg", "上海的照片", 2, "照片.jpg 上海的照片"}}},
    {"line forms: quotes, tab, comma, blank, header, continuation, duplicate, absent, data", "CP1252",
     {"two words.txt", "tabbed.txt", "comma.txt", "dup.txt", "data.txt", "new.txt", "café.txt"},
     {{"; encoding: windows-1252"}, {""}, {"\"two words.txt\" Quoted name"}, {"tabbed.txt\tTab separated"},
      {"comma.txt, Comma after the name"}, {"café.txt Déjà vu"}, {"  continued text of the line above"},
      {"dup.txt First version"}, {"dup.txt Second version"}, {"absent.txt Not here just now"},
      {"data.txt Has data", "\x04\xC2\x01\xFE"}, {""}},
     {{"two words.txt", "Quoted name"}, {"tabbed.txt", "Tab separated"}, {"comma.txt", ""},
      {"dup.txt", "Second version"}, {"data.txt", "Has data"}, {"café.txt", "Déjà vu"}},
     {{"data.txt", "", 10, "data.txt "}, {"tabbed.txt", "Still tabbed", 3, "tabbed.txt Still tabbed"},
      {"new.txt", "Brand new", kAppended, "new.txt Brand new"}}},
    {"LF line ends and a trailing Ctrl-Z, UTF-8", "UTF-8",
     {"a.txt", "b.txt", "ø.txt"},
     {{"a.txt First"}, {"ø.txt Øresund"}, {"b.txt Second"}},
     {{"a.txt", "First"}, {"ø.txt", "Øresund"}, {"b.txt", "Second"}},
     {{"b.txt", "Changed", 2, "b.txt Changed"}, {"a.txt", "", kRemoved, "a.txt First"}},
     "\n", "\x1A"},
    {"CP437 with CRLF and a trailing Ctrl-Z", "CP437",
     {"Übung.txt", "x.txt"},
     {{"Übung.txt Übungsblatt"}, {"x.txt ─ box ─"}},
     {{"Übung.txt", "Übungsblatt"}, {"x.txt", "─ box ─"}},
     {{"Übung.txt", "Zweites Übungsblatt", 0, "Übung.txt Zweites Übungsblatt"}},
     "\r\n", "\x1A"},
};

// The reader and writer work on the current directory, so a case is entered with chdir. writeFile
// and readFile still take paths from tempDir, hence the "case0/" prefix even after the chdir.
class RealFilesTest : public DirectoryTest {
protected:
    // Makes the case's directory and goes into it.
    void enter(const Case& c, int index)
    {
        const std::string dir = tempDir + "/case" + std::to_string(index);
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        for (const std::string& name : c.files) writeFile("case" + std::to_string(index) + "/" + name, "");
        writeFile("case" + std::to_string(index) + "/DESCRIPT.ION", fileBytes(c, c.lines));
    }
    // A failed ASSERT ends a test before its own chdir back, so the process leaves the case's
    // directory here, before the base class finishes.
    void TearDown() override
    {
        (void)chdir(tempDir.c_str());
        DirectoryTest::TearDown();
    }
};

TEST_F(RealFilesTest, EachEntryGetsItsDescriptionAndASaveChangesOnlyTheEditedLines)
{
    for (size_t i = 0; i < kCases.size(); ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(c.what);
        enter(c, static_cast<int>(i));
        console.keys("xxxx");
        auto table = std::make_unique<EntryTable>();
        ASSERT_EQ(scanDirectory(*table), PcError::NoError);
        readDescriptionFile(*table);
        // Checked before anything is edited, so a wrong description here comes from the reading
        // and not from the save.
        for (const Seen& seen : c.seen)
            EXPECT_EQ(utf8(entryDescription(*table, entryNamed(*table, text(seen.name)))), seen.description) << seen.name;

        // One save carries all the edits of a case, so replaced, removed and added lines have to
        // come out right together.
        for (const Edit& edit : c.edits) {
            DirEntry& entry = entryNamed(*table, text(edit.name));
            setEntryDescription(*table, entry, text(edit.description));
            markEdited(entry);
        }
        table->modified = 1;
        writeDescriptionFile(*table);
        EXPECT_EQ(table->modified, 0);
        // The whole file is compared, so blank lines, the header, the continuation and the line of
        // an absent file count as much as the edited ones.
        EXPECT_EQ(readFile("case" + std::to_string(i) + "/DESCRIPT.ION"), fileBytes(c, linesAfter(c)));
        ASSERT_EQ(chdir(tempDir.c_str()), 0);
    }
}

// A saved file reads back to the same descriptions, and a second save writes the same bytes.
TEST_F(RealFilesTest, ASavedFileSavesAgainUnchanged)
{
    // The line forms case. The 0 passed to enter only names the directory, so its file is
    // case0/DESCRIPT.ION.
    const Case& c = kCases[5];
    enter(c, 0);
    console.keys("xxxx");
    auto table = std::make_unique<EntryTable>();
    ASSERT_EQ(scanDirectory(*table), PcError::NoError);
    readDescriptionFile(*table);
    setEntryDescription(*table, entryNamed(*table, U"dup.txt"), U"Third version");
    markEdited(entryNamed(*table, U"dup.txt"));
    table->modified = 1;
    writeDescriptionFile(*table);
    const std::string first = readFile("case0/DESCRIPT.ION");
    // The description is the one it already has, but markEdited makes the save write the line anew
    // instead of copying it. The bytes stay equal only if the name with a blank gets its quotes
    // back.
    setEntryDescription(*table, entryNamed(*table, U"two words.txt"), U"Quoted name");
    markEdited(entryNamed(*table, U"two words.txt"));
    table->modified = 1;
    writeDescriptionFile(*table);
    EXPECT_EQ(readFile("case0/DESCRIPT.ION"), first);
    ASSERT_EQ(chdir(tempDir.c_str()), 0);
}

TEST_F(RealFilesTest, EditingOneDescriptionOfAThousandLineFileChangesThatLineAlone)
{
    std::string old;
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "f" + std::to_string(i) + (i % 3 == 0 ? ".TXT" : ".txt");
        if (i % 2 == 0) writeFile(name, "");   // the others name absent files
        // Uneven blanks show up any line that is rewritten without need. For i = 500 the name ends
        // in ".txt" (500 % 3 is 2), three blanks follow (500 % 5 is 0) and none trail (500 % 7 is
        // 3), which gives the line looked for below.
        old += name + (i % 5 == 0 ? "   " : " ") + "number " + std::to_string(i) + (i % 7 == 0 ? "  " : "") + "\r\n";
    }
    writeFile("DESCRIPT.ION", old);
    console.keys("xxxx");
    auto table = std::make_unique<EntryTable>();
    ASSERT_EQ(scanDirectory(*table), PcError::NoError);
    readDescriptionFile(*table);
    DirEntry& entry = entryNamed(*table, U"f500.txt");
    EXPECT_EQ(entryDescription(*table, entry), U"number 500");
    setEntryDescription(*table, entry, U"the one edited");
    markEdited(entry);
    table->modified = 1;
    writeDescriptionFile(*table);

    std::string expected = old;
    const std::string line = "f500.txt   number 500\r\n";
    ASSERT_NE(expected.find(line), std::string::npos);
    // The edited line gets a single blank after its name. The other 999 keep their spacing,
    // whether their file exists or not.
    expected.replace(expected.find(line), line.size(), "f500.txt the one edited\r\n");
    EXPECT_EQ(readFile("DESCRIPT.ION"), expected);
}

TEST_F(RealFilesTest, ACharacterTheCodePageLacksWritesNothingUntilUtf8IsChosen)
{
    // 0x82 is é in CP437 and cannot stand alone in UTF-8.
    writeFile("DESCRIPT.ION", "a caf\x82\r\n");
    auto table = tableOf({U"a", U"b"});
    console.keys("x");
    readDescriptionFile(*table);
    ASSERT_EQ(table->descriptionEncoding, FileEncoding::Cp437);
    setEntryDescription(*table, table->entries[1], U"日本");
    markEdited(table->entries[1]);
    table->modified = 1;
    // b has no line yet and its description has no CP437 form. The save must stop before it
    // touches anything: the file keeps its bytes and modified stays 1, so the edit can still be
    // saved.
    const DescriptionSave refused = saveDescriptions(*table);
    EXPECT_TRUE(refused.needsUtf8);
    EXPECT_EQ(table->modified, 1);
    EXPECT_EQ(readFile("DESCRIPT.ION"), "a caf\x82\r\n");
    const DescriptionSave forced = saveDescriptions(*table, {true, std::nullopt});
    EXPECT_EQ(forced.outcome, SaveOutcome::Saved);
    EXPECT_FALSE(forced.needsUtf8);
    // Choosing UTF-8 re-encodes the whole file, so the unedited line of a changes from 0x82 to the
    // two bytes of é. The literal is split after the mark because "a" is a hex digit and would
    // join the \xBF escape.
    EXPECT_EQ(readFile("DESCRIPT.ION"), "\xEF\xBB\xBF" "a café\r\nb 日本\r\n");
    EXPECT_EQ(table->descriptionEncoding, FileEncoding::Utf8Bom);
}

TEST_F(RealFilesTest, Utf16FileNeverTakesALoneSurrogate)
{
    // The length is given because the text holds NULs, at which a plain C string would end: 2
    // bytes of mark and 5 characters of 2 bytes make 12.
    writeFile("DESCRIPT.ION", std::string("\xFF\xFE" "a\0 \0x\0\r\0\n\0", 12));
    // U+DC82 is a low surrogate with no high one before it, which well-formed UTF-16 cannot hold.
    auto table = tableOf({U"a", U"raw\xDC82.txt", U"b"});
    console.keys("x");
    readDescriptionFile(*table);
    setEntryDescription(*table, table->entries[1], U"raw");
    setEntryDescription(*table, table->entries[2], U"y");
    markEdited(table->entries[1]);
    markEdited(table->entries[2]);
    table->modified = 1;
    const DescriptionSave save = saveDescriptions(*table);
    EXPECT_EQ(save.namesSkipped, 1);
    // Only the entry with the surrogate is left out and counted; b after it is still written. Its
    // 5 characters add 10 bytes to the 12.
    EXPECT_EQ(readFile("DESCRIPT.ION"), std::string("\xFF\xFE" "a\0 \0x\0\r\0\n\0b\0 \0y\0\r\0\n\0", 22));
}

TEST_F(RealFilesTest, AFileOfVerbatimLinesOnlyStays)
{
    writeFile("DESCRIPT.ION", "gone.txt absent\r\na old\r\n");
    auto table = tableOf({U"a"});
    console.keys("x");
    readDescriptionFile(*table);
    // Clearing the only description in the table removes its line, but the line of gone.txt, which
    // no entry names, is still there, so the file must not be deleted as empty.
    setEntryDescription(*table, table->entries[0], U"");
    markEdited(table->entries[0]);
    table->modified = 1;
    writeDescriptionFile(*table);
    EXPECT_EQ(readFile("DESCRIPT.ION"), "gone.txt absent\r\n");
}

TEST_F(RealFilesTest, HelpWindowTellsTheEncodingTheFileWasReadIn)
{
    writeFile("DESCRIPT.ION", iconvBytes("smørrebrød.txt Opskrift\r\n", "CP1252"));
    writeFile("smørrebrød.txt", "");
    auto table = std::make_unique<EntryTable>();
    console.keys("x");
    ASSERT_EQ(scanDirectory(*table), PcError::NoError);
    readDescriptionFile(*table);
    EXPECT_EQ(encodingLabelText(*table), U"DESCRIPT.ION read as CP1252 ");
    console.keys("x");
    showHelpWindow(*table);
    // The label's own trailing blank parts it from the frame, so the border must follow it
    // directly.
    EXPECT_NE(rowText(20).find("DESCRIPT.ION read as CP1252 ║"), std::string::npos) << rowText(20);

    // This table never read a file, so the window must name no encoding, although DESCRIPT.ION is
    // still on the disk.
    auto none = tableOf({U"a"});
    console.keys("x");
    showHelpWindow(*none);
    EXPECT_EQ(rowText(20).find("read as"), std::string::npos) << rowText(20);
}

}  // namespace
