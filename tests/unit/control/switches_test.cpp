// Switches and viewer association lines, and the usage screen of "/?".
#include <functional>
#include "console/virtual_screen.hpp"
#include "control/switches.hpp"
#include "screen/screen_primitives.hpp"
#include "state/program_settings.hpp"
#include "support/console_fixture.hpp"

namespace {

// A fresh object drops what an earlier test left behind, then applyStartValues fills in the start
// values. In the other order the assignment would wipe them.
void resetSettings()
{
    programSettings = ProgramSettings{};
    applyStartValues();
}

class SwitchTest : public ConsoleFixture {
protected:
    void SetUp() override
    {
        ConsoleFixture::SetUp();
        resetSettings();
        resizeScreenGrid(25, 80);
        VioSetAnsi(true);
    }
};

// field is called after the switch has been parsed, so it reads the changed global setting and not
// a copy taken when the table was built.
struct SwitchCase {
    const char32_t* input;
    std::function<int()> field;
    int expected;
};

int fileRow() { return programSettings.colors.fileRow; }

TEST_F(SwitchTest, SwitchesSetTheirFields)
{
    // Lengths are brought into range, not refused: /L5 gives 20, /l9999 and the overlong digit
    // string give 511, and /L 77x skips the blank and stops at the x. Colours differ: 127 is
    // taken, 128 and 255 leave the start value 27, and 300 arrives as 300 - 256 = 44. Rows
    // expecting 1 for insertMode or 0 for autoSave show a start value left alone.
    const std::vector<SwitchCase> cases = {
        {U"/A", [] { return programSettings.autoSave; }, 1},
        {U"/e", [] { return programSettings.editorMode; }, 1},
        {U"/H", [] { return programSettings.showHidden; }, 1},
        {U"/KeepLastDir", [] { return programSettings.keepLastDir; }, 1},
        {U"/Overwrite", [] { return programSettings.insertMode; }, 0},
        {U"/Quiet", [] { return programSettings.quiet; }, 1},
        {U"/L", [] { return programSettings.maxDescLength; }, 20},
        {U"/L5", [] { return programSettings.maxDescLength; }, 20},
        {U"/l9999", [] { return programSettings.maxDescLength; }, 511},
        {U"/L100", [] { return programSettings.maxDescLength; }, 100},
        {U"/L 77x", [] { return programSettings.maxDescLength; }, 77},
        {U"/L99999999999999999999999999", [] { return programSettings.maxDescLength; }, 511},
        {U"/CF", fileRow, 0},
        {U"/cf12", fileRow, 12},
        {U"/CF127", fileRow, 127},
        {U"/CF128", fileRow, 27},
        {U"/CF255", fileRow, 27},
        {U"/CF300", fileRow, 44},
        {U"/CF 5", fileRow, 5},
        {U"/CX5", fileRow, 27},
        {U"/CW12", [] { return programSettings.colors.warning; }, 12},
        {U"/Cc3", [] { return programSettings.colors.currentDir; }, 3},
        {U"/C1", fileRow, 7},
        {U"/M", [] { return programSettings.colors.editRow; }, 112},
        {U"/c2", fileRow, 11},
        {U"/C2", [] { return programSettings.colors.dirRow; }, 30},
        {U"/x", [] { return programSettings.keepAttributes; }, 1},
        {U"/Xattr", [] { return programSettings.keepAttributes; }, 1},
        {U"/Z", [] { return programSettings.insertMode; }, 1},
        {U"/", [] { return programSettings.insertMode; }, 1},
        {U"A", [] { return programSettings.autoSave; }, 0},
    };
    for (const SwitchCase& c : cases) {
        // Without this, /Z would see the insertMode 0 that /Overwrite left.
        resetSettings();
        parseSwitch(c.input);
        EXPECT_EQ(c.field(), c.expected) << utf8(c.input);
    }
}

TEST_F(SwitchTest, ProgramSwitchesTakeTheRestAndRestoreTheStartValue)
{
    parseSwitch(U"/F3less -R");
    parseSwitch(U"/F4nano");
    EXPECT_EQ(programSettings.viewerProgram, U"less -R");
    EXPECT_EQ(programSettings.editorProgram, U"nano");
    parseSwitch(U"/F5other");
    EXPECT_EQ(programSettings.viewerProgram, U"less -R");
    // With nothing after the digit the switch goes back to the default instead of storing an empty
    // command.
    parseSwitch(U"/F3");
    parseSwitch(U"/F4");
    EXPECT_EQ(programSettings.viewerProgram, defaultViewer());
    EXPECT_EQ(programSettings.editorProgram, defaultEditor());
    // Overlong text is cut to 1499 characters, not refused.
    parseSwitch(U"/F3" + Text(2000, U'x'));
    EXPECT_EQ(programSettings.viewerProgram.size(), 1499u);
    // The line break ends the command, and what follows is dropped, not parsed as a switch of its
    // own: autoSave stays 0.
    parseSwitch(U"/F4vi\n/A");
    EXPECT_EQ(programSettings.editorProgram, U"vi");
    EXPECT_EQ(programSettings.autoSave, 0);
}

struct AssociationCase {
    const char32_t* line;
    bool kept;
    const char32_t* extension;
    const char32_t* prefix;
    const char32_t* suffix;
};

TEST_F(SwitchTest, AssociationLines)
{
    // The first ^ ends the extension and the second splits the command; later ones stay in the
    // suffix, so .md^a^b^c gives a and b^c. Blanks next to a ^ are kept. A line is dropped if it
    // has no ^, if its extension is just the dot, or if the prefix is empty, even when a suffix
    // follows as in .txt^^x.
    const std::vector<AssociationCase> cases = {
        {U".txt^less ", true, U".txt", U"less ", U""},
        {U".c^cat ^ | more", true, U".c", U"cat ", U" | more"},
        {U".md^a^b^c", true, U".md", U"a", U"b^c"},
        {U".png^view^", true, U".png", U"view", U""},
        {U".txt", false, U"", U"", U""},
        {U".^less", false, U"", U"", U""},
        {U".txt^^x", false, U"", U"", U""},
        {U".txt^", false, U"", U"", U""},
    };
    for (const AssociationCase& c : cases) {
        programSettings.viewerAssociations.clear();
        parseSwitch(c.line);
        // An ASSERT, because a failed count must end the test before element 0 of an empty list is
        // read below.
        ASSERT_EQ(programSettings.viewerAssociations.size(), c.kept ? 1u : 0u) << utf8(c.line);
        if (!c.kept) continue;
        const ViewerAssociation& a = programSettings.viewerAssociations[0];
        EXPECT_EQ(a.extension, c.extension) << utf8(c.line);
        EXPECT_EQ(a.commandPrefix, c.prefix) << utf8(c.line);
        EXPECT_EQ(a.commandSuffix, c.suffix) << utf8(c.line);
    }
}

TEST_F(SwitchTest, AtMostNinetyNineAssociationsInLineOrder)
{
    // Of 120 lines the first 99 stay, .e0 to .e98; later ones are dropped and do not push out
    // earlier ones.
    for (int i = 0; i < 120; ++i) parseSwitch(U".e" + numberText(i) + U"^p");
    ASSERT_EQ(programSettings.viewerAssociations.size(), 99u);
    EXPECT_EQ(programSettings.viewerAssociations.front().extension, U".e0");
    EXPECT_EQ(programSettings.viewerAssociations.back().extension, U".e98");
}

TEST_F(SwitchTest, UsageLinesKeepTheirColumns)
{
    const std::vector<Text> lines = usageLines();
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0], U"TALVO/2 V1.35");
    EXPECT_EQ(lines[17], U" Please send a STAMPED card to: ");
    // Row 23 is left out because it runs on to the key prompt: 66 + 11 = 77 characters. The box
    // spans columns 7 to 29, hence the 23 characters compared below.
    for (size_t i = 18; i < 23; ++i) {
        EXPECT_EQ(lines[i].size(), 75u) << i;
        EXPECT_EQ(lines[i].substr(0, 7), Text(7, U' ')) << i;
    }
    EXPECT_EQ(lines[18][7], U'┌');
    EXPECT_EQ(lines[18][29], U'┐');
    EXPECT_EQ(lines[19].substr(7, 23), U"│  TALVO2 project     │");
    EXPECT_EQ(lines[23].substr(7, 23), U"└─────────────────────┘");
    EXPECT_EQ(lines[23].substr(66), U"Hit any key");
}

TEST_F(SwitchTest, QuestionMarkShowsUsageAndSwallowsAnExtendedKey)
{
    // F1 has to end the screen and be used up whole, while x must stay queued.
    console.keys("<F1>x");
    parseSwitch(U"/?");
    EXPECT_EQ(gridCells(0, 0, 13), U"TALVO/2 V1.35");
    EXPECT_EQ(gridCells(19, 7, 23), U"│  TALVO2 project     │");
    EXPECT_EQ(gridCells(23, 66, 11), U"Hit any key");
    // The 24 lines fill rows 0 to 23, which leaves the cursor on the last of the 25 rows.
    EXPECT_EQ(screenGrid.cursorRow, 24);
    ASSERT_EQ(console.script.size(), 1u);   // only "x" is left for the program
}

}  // namespace

namespace {

struct CodePageCase {
    const char32_t* input;
    std::optional<FileEncoding> expected;
};

TEST_F(SwitchTest, CodePageSwitchTakesTheCommonSpellingsAndIgnoresUnknownNames)
{
    const std::vector<CodePageCase> cases = {
        {U"/Pcp1252", FileEncoding::Windows1252},  {U"/P866", FileEncoding::Cp866},
        {U"/pwindows-1251", FileEncoding::Windows1251}, {U"/PGBK", FileEncoding::Gbk},
        {U"/Pshift_jis", FileEncoding::ShiftJis},  {U"/Psjis", FileEncoding::ShiftJis},
        {U"/Pbig5", FileEncoding::Big5},           {U"/P437", FileEncoding::Cp437},
        {U"/Pcp850", FileEncoding::Cp850},         {U"/PIBM852", FileEncoding::Cp852},
        {U"/P1250", FileEncoding::Windows1250},    {U"/Pcp1252 ", FileEncoding::Windows1252},
        {U"/P", std::nullopt},                     {U"/Putf-8", std::nullopt},
        {U"/Pcp1253", std::nullopt},               {U"/Pkoi8-r", std::nullopt},
    };
    for (const CodePageCase& c : cases) {
        // Needed because an unknown name keeps the earlier choice: otherwise the /P row would
        // still see Windows1252 from the row before it.
        resetSettings();
        parseSwitch(c.input);
        EXPECT_EQ(programSettings.codePage, c.expected) << utf8(c.input);
    }
}

TEST_F(SwitchTest, AnUnknownCodePageKeepsTheOneGivenBefore)
{
    parseSwitch(U"/Pcp866");
    parseSwitch(U"/Pebcdic");
    // An empty name counts as unknown here, unlike /F3 and /F4, where an empty text restores the
    // default.
    parseSwitch(U"/P");
    EXPECT_EQ(programSettings.codePage, FileEncoding::Cp866);
    parseSwitch(U"/Pbig5");
    EXPECT_EQ(programSettings.codePage, FileEncoding::Big5);
    applyStartValues();
    EXPECT_EQ(programSettings.codePage, std::nullopt);
}

TEST_F(SwitchTest, OnlyAnUnknownLetterIsRefused)
{
    // The result tells whether the letter is known, not whether the rest made sense: /Cx, /F9 and
    // /Pnone are accepted too.
    for (const char32_t* known : {U"/A", U"/q", U"/Cx", U"/F9", U"/L", U"/Pnone", U"/Overwrite"})
        EXPECT_TRUE(parseSwitch(known)) << utf8(known);
    for (const char32_t* unknown : {U"/Z", U"/", U"/-x", U"/1"}) EXPECT_FALSE(parseSwitch(unknown)) << utf8(unknown);
    // Lines without a slash are not switches and so are not refused, not even .txt, which is
    // dropped as an association.
    for (const char32_t* other : {U"", U"A", U".txt", U".txt^less"}) EXPECT_TRUE(parseSwitch(other)) << utf8(other);
    // The 0 comes from /Overwrite above, as nothing is reset in between; the refused switches left
    // it alone.
    EXPECT_EQ(programSettings.insertMode, 0);
}

TEST_F(SwitchTest, UsageScreenLeavesOutTheCodePageSwitch)
{
    // Searches the whole line, so a mention of the switch inside another entry would fail as well.
    for (const Text& line : usageLines()) EXPECT_EQ(line.find(U"/P"), Text::npos) << utf8(line);
}

}  // namespace
