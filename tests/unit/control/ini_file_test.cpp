// The INI file: its place, reading foreign line ends, writing and reading back.
#include <cstdlib>
#include "console/virtual_screen.hpp"
#include "control/ini_reader.hpp"
#include "control/switches.hpp"
#include "screen/screen_primitives.hpp"
#include "state/ini_file.hpp"
#include "state/program_settings.hpp"
#include "support/console_fixture.hpp"

namespace {

using namespace std::string_literals;

// Takes the settings file through writing and reading, with the file path set under the fixture's
// temporary directory. A test either writes the file by hand and reads it, or fills
// programSettings through parseSwitch, writes it out and reads it back. Since programSettings is
// global, the round trips put the start values back between writing and reading.
class IniFileTest : public ConsoleFixture {
protected:
    void SetUp() override
    {
        ConsoleFixture::SetUp();
        makeIniFilePath("talvo2");
    }
};

TEST_F(IniFileTest, PathFollowsXdgConfigHome)
{
    EXPECT_EQ(iniFilePath, tempDir + "/config/talvo2/talvo2.ini");
    EXPECT_FALSE(iniFileReadable());
}

TEST_F(IniFileTest, ReadsCrlfLinesAndALastLineWithoutEnd)
{
    // All lines but the last end in CR LF, and /Q ends with the file. Splitting at LF alone would
    // leave a CR on each value, and insisting on a closing line end would lose /Q.
    writeFile("config/talvo2/talvo2.ini", "---INI file for Talvo/2---\r\n\r\n/A\r\n/L100\r\n/F3less -R\r\n/Q");
    ASSERT_TRUE(iniFileReadable());
    readIniFile();
    EXPECT_EQ(programSettings.autoSave, 1);
    EXPECT_EQ(programSettings.maxDescLength, 100);
    EXPECT_EQ(programSettings.viewerProgram, U"less -R");   // no CR left at its end
    EXPECT_EQ(programSettings.quiet, 1);
    // 18 is the length of the fixed text, so whatever follows it on the row is not compared.
    EXPECT_EQ(rowText(1).substr(0, 18), "Reading INI-File: ");
}

TEST_F(IniFileTest, StartValuesGiveHeaderEmptyLineAndEightColours)
{
    ASSERT_TRUE(writeIniFile());
    // The whole file is compared, which also fixes the order of the colours and shows that no
    // switch line is written for start values.
    EXPECT_EQ(readFile("config/talvo2/talvo2.ini"),
              "---INI file for Talvo/2---\n\n/CF27\n/CD30\n/CE95\n/CT79\n/CB48\n/CW78\n/CH116\n/CC121\n");
}

TEST_F(IniFileTest, WrittenSettingsReadBackTheSame)
{
    for (const char32_t* line : {U"/Q", U"/O", U"/E", U"/K", U"/A", U"/H", U"/L77", U"/F3view -x", U"/F4ed", U"/CF5",
                             U"/CC100", U".txt^less ^", U".c^cat ^ | more", U".md^a^b^c"})
        parseSwitch(line);
    ASSERT_TRUE(writeIniFile());
    const ProgramSettings written = programSettings;
    // Without this reset the parsed values would still be in place, and the checks below would
    // pass even if nothing were read.
    programSettings = ProgramSettings{};
    applyStartValues();
    readIniFile();
    EXPECT_EQ(programSettings.quiet, 1);
    EXPECT_EQ(programSettings.insertMode, 0);
    EXPECT_EQ(programSettings.editorMode, 1);
    EXPECT_EQ(programSettings.keepLastDir, 1);
    EXPECT_EQ(programSettings.autoSave, 1);
    // /H was among the parsed lines, yet the value is 0 after reading.
    EXPECT_EQ(programSettings.showHidden, 0);   // never written
    EXPECT_EQ(programSettings.maxDescLength, 77);
    EXPECT_EQ(programSettings.viewerProgram, U"view -x");
    EXPECT_EQ(programSettings.editorProgram, U"ed");
    EXPECT_EQ(programSettings.colors.fileRow, 5);
    EXPECT_EQ(programSettings.colors.currentDir, 100);
    // Stops the test on a wrong count, because the loop below indexes three records.
    ASSERT_EQ(programSettings.viewerAssociations.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(programSettings.viewerAssociations[i].extension, written.viewerAssociations[i].extension);
        EXPECT_EQ(programSettings.viewerAssociations[i].commandPrefix, written.viewerAssociations[i].commandPrefix);
        EXPECT_EQ(programSettings.viewerAssociations[i].commandSuffix, written.viewerAssociations[i].commandSuffix);
    }
    const std::string content = readFile("config/talvo2/talvo2.ini");
    // The newlines on both sides make the search match a whole line. The parsed ".txt^less ^"
    // loses its last caret, but the blank after "less" stays.
    EXPECT_NE(content.find("\n.txt^less \n"), std::string::npos);   // empty suffix: two fields
    EXPECT_NE(content.find("\n.md^a^b^c\n"), std::string::npos);
}

TEST_F(IniFileTest, TheCodePageIsWrittenWhenSetAndReadsBack)
{
    // The switch may spell a page differently from the line written: "950" comes out as "big5".
    struct Case { const char32_t* switchText; const char* line; FileEncoding page; };
    const std::vector<Case> cases = {
        {U"/Pwindows-1252", "/Pcp1252", FileEncoding::Windows1252}, {U"/P866", "/Pcp866", FileEncoding::Cp866},
        {U"/PSJIS", "/Pshift_jis", FileEncoding::ShiftJis},         {U"/Pgbk", "/Pgbk", FileEncoding::Gbk},
        {U"/Pcp950", "/Pbig5", FileEncoding::Big5},                 {U"/P437", "/Pcp437", FileEncoding::Cp437},
    };
    for (const Case& c : cases) {
        programSettings = ProgramSettings{};
        applyStartValues();
        parseSwitch(c.switchText);
        ASSERT_TRUE(writeIniFile());
        const std::string content = readFile("config/talvo2/talvo2.ini");
        EXPECT_NE(content.find("\n"s + c.line + "\n"), std::string::npos) << c.line;
        applyStartValues();
        readIniFile();
        EXPECT_EQ(programSettings.codePage, c.page) << c.line;
    }
    programSettings = ProgramSettings{};
    applyStartValues();
    ASSERT_TRUE(writeIniFile());
    // The header holds "/2" and the colour lines start with "/C", so "/P" could only come from a
    // code page line.
    EXPECT_EQ(readFile("config/talvo2/talvo2.ini").find("/P"), std::string::npos);
}

TEST_F(IniFileTest, WriteFailsWhereTheDirectoryCannotBeMade)
{
    // A plain file in place of the parent directory makes creation fail whatever rights the user
    // has, which a read-only directory would not do for root.
    writeFile("config", "a file where the directory should be");
    EXPECT_FALSE(writeIniFile());
}

}  // namespace
