// Line breaks inside switch and association texts: what the INI file keeps reads back the same.
#include "control/ini_reader.hpp"
#include "control/switches.hpp"
#include "state/ini_file.hpp"
#include "state/program_settings.hpp"
#include "support/console_fixture.hpp"

namespace {

class IniLineBreaks : public ConsoleFixture {
protected:
    void SetUp() override
    {
        ConsoleFixture::SetUp();
        makeIniFilePath("talvo2");
    }
};

struct BreakCase {
    const char32_t* line;
    size_t associations;   // records kept from the line
};

// A CR used to stay in a field, was written into the INI file before its line end and read back
// as that line end: ".\r^\r" became ".\r^", a record that is dropped.
TEST_F(IniLineBreaks, AssociationsEndAtALineBreakAndReadBackTheSame)
{
    const std::vector<BreakCase> cases{
        {U".\r^\r", 0},           {U".txt^less\r\r", 1},   {U".txt^less\r", 1}, {U".c^cat ^ | more\r", 1},
        {U".md^a^b\rc", 1},      {U".x\n^y", 0},          {U".txt^vi\nx", 1},
    };
    for (const BreakCase& c : cases) {
        programSettings.viewerAssociations.clear();
        parseSwitch(c.line);
        ASSERT_EQ(programSettings.viewerAssociations.size(), c.associations) << utf8(c.line);
        const std::vector<ViewerAssociation> parsed = programSettings.viewerAssociations;
        ASSERT_TRUE(writeIniFile());
        programSettings.viewerAssociations.clear();
        readIniFile();
        ASSERT_EQ(programSettings.viewerAssociations.size(), parsed.size()) << utf8(c.line);
        for (size_t i = 0; i < parsed.size(); ++i) {
            const ViewerAssociation& a = programSettings.viewerAssociations[i];
            EXPECT_EQ(a.extension, parsed[i].extension) << utf8(c.line);
            EXPECT_EQ(a.commandPrefix, parsed[i].commandPrefix) << utf8(c.line);
            EXPECT_EQ(a.commandSuffix, parsed[i].commandSuffix) << utf8(c.line);
            EXPECT_EQ(a.commandPrefix.find_first_of(U"\r\n"), Text::npos) << utf8(c.line);
            EXPECT_EQ(a.commandSuffix.find_first_of(U"\r\n"), Text::npos) << utf8(c.line);
        }
    }
}

}  // namespace
