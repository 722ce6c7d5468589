/*
 * Runs the commands that work on a row, its file or the settings, mostly by calling them directly
 * on a table built with show, and checks the table, the disk and the screen grid afterwards.
 * Commands that wait for a key take it from console, and runUntilKeysEnd stops them there so that
 * a message can be read. The tests of outside programs compare command lines as text, then run
 * real programs and record their arguments or the screen at the handover. Settings, clipboard and
 * SHELL are global, so tests set them before use.
 */
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include "commands/command_loop.hpp"
#include "commands/file_commands.hpp"
#include "commands/outside_programs.hpp"
#include "commands/row_clipboard.hpp"
#include "host/host_process.hpp"
#include "state/ini_file.hpp"
#include "unit/editing/edit_fixture.hpp"

namespace {

using ClipboardTest = EditFixture;

TEST_F(ClipboardTest, RowCommands)
{
    using Op = void (*)(EntryTable&);
    // The two clipboard texts tell apart the commands that fill the clipboard from those that
    // leave it: cut replaces "old", delete line keeps it. modified stays 0 where no text changed,
    // even if the selection moved.
    struct Case {
        const char* what; std::vector<Text> before; int cur; Text clipBefore; Op op;
        std::vector<Text> after; int curAfter; Text clipAfter; int modified;
    };
    const std::vector<Text> abc = {U"a", U"b", U"c"};
    const std::vector<Case> cases = {
        {"copy", abc, 1, U"old", CopyRow, abc, 1, U"b", 0},
        {"copy of an empty row keeps the clipboard", {U"", U"b", U"c"}, 0, U"old", CopyRow,
         {U"", U"b", U"c"}, 0, U"old", 0},
        {"cut", abc, 0, U"old", CutRow, {U"", U"b", U"c"}, 0, U"a", 1},
        {"cut of an empty row does nothing", {U"", U"b", U"c"}, 0, U"old", CutRow,
         {U"", U"b", U"c"}, 0, U"old", 0},
        {"paste moves on", abc, 0, U"x", PasteRow, {U"x", U"b", U"c"}, 1, U"x", 1},
        {"paste on the last row stays", abc, 2, U"x", PasteRow, {U"a", U"b", U"x"}, 2, U"x", 1},
        {"paste of an empty clipboard neither changes nor moves", abc, 0, U"", PasteRow, abc, 0, U"", 0},
        {"delete line moves on", abc, 1, U"old", DeleteLine, {U"a", U"", U"c"}, 2, U"old", 1},
        {"delete line on an empty row only moves", {U"", U"b", U"c"}, 0, U"", DeleteLine,
         {U"", U"b", U"c"}, 1, U"", 0},
        {"delete line on the empty last row does nothing", {U"a", U"b", U""}, 2, U"", DeleteLine,
         {U"a", U"b", U""}, 2, U"", 0},
    };
    for (const Case& c : cases) {
        show({{U"f0", c.before[0]}, {U"f1", c.before[1]}, {U"f2", c.before[2]}}, c.cur);
        clipboard = c.clipBefore;
        c.op(*table);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(utf8(entryDescription(*table, table->entries[i])), utf8(c.after[i])) << c.what;
        EXPECT_EQ(table->currentIndex, c.curAfter) << c.what;
        EXPECT_EQ(utf8(clipboard), utf8(c.clipAfter)) << c.what;
        EXPECT_EQ(table->modified, c.modified) << c.what;
        // These commands work on descriptions; no row may vanish with its text.
        EXPECT_EQ(entryCount(*table), 3) << c.what;
    }
}

TEST_F(ClipboardTest, CutAndPasteMoveADescriptionAcrossRows)
{
    show({{U"f0", U"moved"}, {U"f1", U""}, {U"f2", U""}});
    // Cut stays on its row, so Down is needed to reach f1; paste moves on by itself, which gives
    // 2.
    console.keys("<A-u><Down><A-p>");
    runUntilKeysEnd([&] { runCommandLoop(*table); });
    EXPECT_EQ(entryDescription(*table, table->entries[0]), U"");
    EXPECT_EQ(entryDescription(*table, table->entries[1]), U"moved");
    EXPECT_EQ(clipboard, U"moved");
    EXPECT_EQ(table->currentIndex, 2);
    // Entry i stands on screen row i + 1, with its description from column 23.
    EXPECT_EQ(gridCells(2, 23, 6), U"moved ");
    EXPECT_EQ(gridCells(1, 23, 6), U"      ");
}

class DeleteFileTest : public EditFixture {
protected:
    int continueFlag = 1;
    int passResult = 1;
    // Both flags go back to 1 before the call, so a 0 afterwards comes from DeleteFile.
    void remove(const char* keys)
    {
        console.keys(keys);
        continueFlag = passResult = 1;
        DeleteFile(*table, continueFlag, passResult);
    }
};

TEST_F(DeleteFileTest, AnswersAndPlaces)
{
    // After a delete the index stays and the next entry moves up under it: with b gone from row 1,
    // row 1 is c. Only at the end does it step back, from 2 to 1. Esc is no answer here, unlike at
    // the unsaved-changes question.
    struct Case { const char* what; int cur; const char* keys; int count; int curAfter; std::vector<bool> onDisk; };
    const std::vector<Case> cases = {
        {"yes", 1, "y", 2, 1, {true, false, true}},
        {"lower-case n", 1, "n", 3, 1, {true, true, true}},
        {"Esc waits on", 1, "<Esc><Enter>N", 3, 1, {true, true, true}},
        {"the last entry: the new last is current", 2, "Y", 2, 1, {true, true, false}},
    };
    for (const Case& c : cases) {
        // Written anew for each case, since an earlier yes has removed one.
        for (const char* name : {"a", "b", "c"}) writeFile(name, "x");
        show({{U"a", U"da"}, {U"b", U"db"}, {U"c", U"dc"}}, c.cur);
        remove(c.keys);
        EXPECT_EQ(entryCount(*table), c.count) << c.what;
        EXPECT_EQ(table->currentIndex, c.curAfter) << c.what;
        EXPECT_EQ(continueFlag, 1) << c.what;
        // Losing a row does not count as an unsaved edit.
        EXPECT_EQ(table->modified, 0) << c.what;
        EXPECT_EQ(std::vector<bool>({exists("a"), exists("b"), exists("c")}), c.onDisk) << c.what;
        EXPECT_EQ(utf8(gridCells(24, 0, 80)), utf8(formatStatusLine(*table, currentEntry(*table)))) << c.what;
        EXPECT_TRUE(console.script.empty()) << c.what;
    }
    // The description went with the row.
    for (const char* name : {"a", "b", "c"}) writeFile(name, "x");
    show({{U"a", U"da"}, {U"b", U"db"}, {U"c", U"dc"}}, 0);
    remove("y");
    // Name and description are both checked: one moving up without the other would describe the
    // wrong file.
    EXPECT_EQ(entryName(*table, table->entries[0]), U"b");
    EXPECT_EQ(entryDescription(*table, table->entries[0]), U"db");
    EXPECT_EQ(entryDescription(*table, table->entries[1]), U"dc");
}

TEST_F(DeleteFileTest, QuestionText)
{
    writeFile("a", "x");
    show({{U"a", U""}});
    // No key at all, so the command stops at its question.
    runUntilKeysEnd([&] { remove(""); });
    EXPECT_EQ(rowText(24), "WARNING: Do you really want to delete the current file ?               (Yes/No) ");
    EXPECT_EQ(attrAt(24, 0), programSettings.colors.warning);
}

TEST_F(DeleteFileTest, RefusedDeletesShowTheirMessage)
{
    makeDir("adir");
    writeFile("plain", "x");
    struct Case { Text name; std::string message; };
    // The names fail in different ways: nothing there, a plain file used as a directory, a
    // directory, and 300 characters where common file systems allow 255 bytes.
    const std::vector<Case> cases = {
        {U"gone", "DosDelete ERROR 2  : 'File not found'                             (Hit any key)"},
        {U"plain/x", "DosDelete ERROR 3  : 'Path not found'                             (Hit any key)"},
        {U"adir", "DosDelete ERROR 5  : 'Access denied'                              (Hit any key)"},
        {Text(300, U'n'), "DosDelete ERROR 206: 'Filename exceeds range'                     (Hit any key)"},
    };
    for (const Case& c : cases) {
        show({{U"x", U""}, {c.name, U"kept"}}, 1);
        runUntilKeysEnd([&] { remove("y"); });
        EXPECT_EQ(rowText(24), c.message + " ") << utf8(c.name);
        EXPECT_EQ(attrAt(24, 0), programSettings.colors.warning) << utf8(c.name);
        // Drops whatever the stopped run left, then the same refusal runs to its end.
        console.script.clear();
        show({{U"x", U""}, {c.name, U"kept"}}, 1);
        remove("y<F1>");   // the key that closes the message is taken whole
        EXPECT_EQ(entryCount(*table), 2) << utf8(c.name);
        EXPECT_TRUE(console.script.empty()) << utf8(c.name);
        EXPECT_EQ(utf8(gridCells(24, 0, 80)), utf8(formatStatusLine(*table, table->entries[1]))) << utf8(c.name);
    }
}

// The row's own name is unlinked, never the path its backslashes would spell.
TEST_F(DeleteFileTest, BackslashNamesDeleteThemselves)
{
    makeDir("d/sub");
    writeFile("victim", "v");
    writeFile("d/sub/x", "x");
    // Read as paths, these would be d/../victim and d/sub/x, which exist as well and must outlive
    // the deletes.
    for (const char* name : {"d/..\\victim", "d/sub\\x"}) writeFile(name, "chosen");
    ASSERT_EQ(chdir((tempDir + "/d").c_str()), 0);
    refreshCurrentPath();
    for (const Text name : {U"..\\victim", U"sub\\x"}) {
        // The directory row keeps the list from becoming empty, which would bring up the closing
        // message.
        show({{U"sub", U"", true}, {name, U""}}, 1);
        remove("y");
        EXPECT_EQ(entryCount(*table), 1) << utf8(name);
        EXPECT_FALSE(exists("d/" + utf8(name))) << utf8(name);
    }
    EXPECT_TRUE(exists("victim"));
    EXPECT_TRUE(exists("d/sub/x"));
}

TEST_F(DeleteFileTest, TheOnlyEntryEndsTheProgram)
{
    writeFile("only", "x");
    show({{U"only", U""}});
    runUntilKeysEnd([&] { remove("y"); });
    EXPECT_EQ(entryCount(*table), 0);
    EXPECT_EQ(rowText(1).substr(0, 19), "Program terminated.");
    EXPECT_EQ(rowText(2).substr(0, 34), "There are no files left anymore...");
    EXPECT_EQ(rowText(4).substr(0, 25), "(Hit any key to continue)");
    // The first run deleted the file before it stopped at the message, so the second needs a new
    // one.
    writeFile("only", "x");
    show({{U"only", U""}});
    remove("y<Enter>");
    EXPECT_EQ(continueFlag, 0);
    EXPECT_EQ(passResult, 0);
    EXPECT_FALSE(exists("only"));
}

class SaveSetupTest : public EditFixture {
protected:
    std::string savedPath;
    // iniFilePath is global and the test points it into the scratch directory; TearDown puts the
    // old value back so that later tests do not use that path.
    void SetUp() override
    {
        EditFixture::SetUp();
        savedPath = iniFilePath;
    }
    void TearDown() override
    {
        iniFilePath = savedPath;
        EditFixture::TearDown();
    }
};

TEST_F(SaveSetupTest, WritesTheIniFileOrSaysItCouldNot)
{
    show({{U"a", U""}});
    // The test does not make config/talvo2, so the save has to create the directories.
    iniFilePath = tempDir + "/config/talvo2/talvo2.ini";
    SaveSetup(*table);
    EXPECT_TRUE(exists("config/talvo2/talvo2.ini"));

    writeFile("plain", "x");
    // plain is a file, so nothing can be created below it and the save must fail.
    iniFilePath = tempDir + "/plain/talvo2.ini";
    runUntilKeysEnd([&] { SaveSetup(*table); });
    EXPECT_EQ(rowText(24), std::string("ERROR : Could not save INI file. (Hit any key)") + std::string(34, ' '));
    EXPECT_EQ(attrAt(24, 0), programSettings.colors.warning);
}

class OutsideProgramTest : public EditFixture {
protected:
    // The one row of rows.
    const DirEntry& entry(const Text& name)
    {
        rows = EntryTable();
        return addEntry(rows, packText(name));
    }
    EntryTable rows;
    // The order of the calls matters: of two associations that match, the later one is used.
    void associate(const Text& extension, const Text& prefix, const Text& suffix)
    {
        programSettings.viewerAssociations.push_back({extension, prefix, suffix});
    }
};

TEST_F(OutsideProgramTest, ViewerCommandLines)
{
    programSettings.viewerProgram = U"less";
    programSettings.editorProgram = U"vi";
    const std::string dir = tempDir;
    // Names with nothing special to the shell stay bare; the others get single quotes, in which $
    // and backquotes mean nothing. A single quote closes the quotes, stands escaped and opens them
    // again. The full path in front keeps -rf from being read as an option.
    struct Case { Text name; std::string expected; };
    const std::vector<Case> cases = {
        {U"plain.txt", "less " + dir + "/plain.txt"},
        {U"READ ME.TXT", "less '" + dir + "/READ ME.TXT'"},
        {U"it's", "less '" + dir + "/it'\\''s'"},
        {U"$(touch PWNED)", "less '" + dir + "/$(touch PWNED)'"},
        {U"a`id`b", "less '" + dir + "/a`id`b'"},
        {U"\"q\"", "less '" + dir + "/\"q\"'"},
        {Text(U"bad") + static_cast<char32_t>(kRawByteBase + 0xFF), "less '" + dir + "/bad\xFF'"},
        {U"-rf", "less " + dir + "/-rf"},
    };
    // The name with kRawByteBase + 0xFF stands for a byte that is not UTF-8; the command line must
    // hold the byte 0xFF itself to reach that file.
    for (const Case& c : cases) EXPECT_EQ(viewerCommandLine(rows, entry(c.name)), c.expected) << c.expected;
    EXPECT_EQ(editorCommandLine(rows, entry(U"READ ME.TXT")), "vi '" + dir + "/READ ME.TXT'");

    // The root's path already ends in a slash and must not get a second one.
    ASSERT_EQ(chdir("/"), 0);
    refreshCurrentPath();
    EXPECT_EQ(viewerCommandLine(rows, entry(U"READ ME.TXT")), "less '/READ ME.TXT'");
    EXPECT_EQ(viewerCommandLine(rows, entry(U"x")), "less /x");
}

TEST_F(OutsideProgramTest, AssociationsByExtension)
{
    programSettings.viewerProgram = U"less";
    const std::string dir = tempDir;
    // Prefix, path and suffix are joined with nothing between them, so a blank has to be part of
    // the prefix; "rc:" shows the result without one.
    associate(U".TXT", U"first ", U"");
    associate(U".txt", U"second -v ", U" | cat");
    associate(U".bashrc", U"rc:", U"");
    associate(U".gz", U"zless ", U"");
    // The extension starts at the last dot and is compared without regard to case: archive.tar.gz
    // counts as .gz, and "trailing." matches nothing.
    struct Case { Text name; std::string expected; };
    const std::vector<Case> cases = {
        {U"notes.Txt", "second -v " + dir + "/notes.Txt | cat"},   // both match: the last wins
        {U"archive.tar.gz", "zless " + dir + "/archive.tar.gz"},
        {U"README", "less " + dir + "/README"},                    // no dot: the default
        {U"txt", "less " + dir + "/txt"},
        {U".bashrc", "rc:" + dir + "/.bashrc"},                   // a leading dot: the whole name
        {U"my file.gz", "zless '" + dir + "/my file.gz'"},
        {U"trailing.", "less " + dir + "/trailing."},
    };
    for (const Case& c : cases) EXPECT_EQ(viewerCommandLine(rows, entry(c.name)), c.expected) << c.expected;
}

TEST_F(OutsideProgramTest, ViewerRunsOnTheQuotedPathAndTheListReturns)
{
    const std::string record = tempDir + "/args";
    // The path is put after this text, and the shell allows a redirection before the arguments, so
    // printf still gets the path. The editor's >> adds its line to the viewer's.
    programSettings.viewerProgram = toText("printf '%s\\n' >" + record);
    programSettings.editorProgram = toText("printf 'edit:%s\\n' >>" + record);
    writeFile("$(touch PWNED)", "x");
    show({{U"a", U""}, {U"$(touch PWNED)", U"desc"}}, 1);
    ViewFile(*table);
    EditFile(*table);
    EXPECT_EQ(readFile("args"), tempDir + "/$(touch PWNED)\nedit:" + tempDir + "/$(touch PWNED)\n");
    // A shell that expanded the name would have run touch and made this file.
    EXPECT_FALSE(exists("PWNED"));
    EXPECT_EQ(utf8(gridCells(2, 0, 80)), utf8(formatEntryRow(*table, table->entries[1])));
    EXPECT_EQ(utf8(gridCells(24, 0, 80)), utf8(formatStatusLine(*table, table->entries[1])));
}

// What the screen showed when the terminal was handed to the outside program.
std::vector<std::string> screenAtHandover;

// Copies the rows at the handover, because the list is drawn over them again before the command
// returns.
void recordScreen()
{
    screenAtHandover.clear();
    for (int r = 0; r < 6; ++r) screenAtHandover.push_back(utf8(gridCells(r, 0, 80)));
}

TEST_F(OutsideProgramTest, ViewerShowsItsCommandLineWithControlCharactersAsGlyphs)
{
    programSettings.viewerProgram = U"true";
    // The name holds an escape sequence that clears a terminal. On screen its escape byte must
    // become a left arrow, the bytes E2 86 90, while [2J stays as text.
    const Text name = U"e\x1b[2Jx";
    setTerminalHandover(recordScreen, nullptr);
    show({{name, U""}});
    ViewFile(*table);
    // Taken out again, or later tests would go on recording.
    setTerminalHandover(nullptr, nullptr);
    ASSERT_EQ(screenAtHandover.size(), 6u);
    EXPECT_EQ(screenAtHandover[0], std::string(80, ' '));
    EXPECT_EQ(screenAtHandover[1].substr(0, screenAtHandover[1].find_last_not_of(' ') + 1),
              "true '" + tempDir + "/e\xE2\x86\x90[2Jx'");
    EXPECT_EQ(screenAtHandover[2], std::string(80, ' '));
}

TEST_F(OutsideProgramTest, ShellBanner)
{
    const char* saved = std::getenv("SHELL");
    // Copied, because setenv may change the storage getenv points to; saved is later only tested
    // for null, which tells an unset SHELL from an empty one.
    const std::string savedShell = saved ? saved : "";
    // This program ends at once, so Shell returns without input.
    setenv("SHELL", "/bin/true", 1);
    setTerminalHandover(recordScreen, nullptr);
    show({{U"a", U""}});
    Shell(*table);
    setTerminalHandover(nullptr, nullptr);
    if (saved) setenv("SHELL", savedShell.c_str(), 1);
    else unsetenv("SHELL");
    const std::string dark = "\xE2\x96\x93", medium = "\xE2\x96\x92", light = "\xE2\x96\x91";
    std::string edge = "    ";
    for (int i = 0; i < 43; ++i) edge += dark;
    ASSERT_EQ(screenAtHandover.size(), 6u);
    EXPECT_EQ(screenAtHandover[1].substr(0, edge.size()), edge);
    // substr counts bytes, and a shade glyph takes three: 51 cells with 12 glyphs are 51 + 24 = 75
    // bytes.
    EXPECT_EQ(screenAtHandover[2].substr(0, 51 + 12 * 2),
              light + light + medium + medium + dark + dark + " Type EXIT<enter> to return to Talvo/2 " +
                  dark + dark + medium + medium + light + light);
    EXPECT_EQ(screenAtHandover[3].substr(0, edge.size()), edge);
}

TEST_F(OutsideProgramTest, ShellRunsTheUsersShell)
{
    // The script finds its own directory through $0, so its mark lands in tempDir wherever it is
    // run.
    writeFile("fake-shell", "#!/bin/sh\necho ran >\"$(dirname \"$0\")/shell-ran\"\n");
    // Without the execute bit it could not be started as a program.
    chmod((tempDir + "/fake-shell").c_str(), 0755);
    const char* saved = std::getenv("SHELL");
    const std::string savedShell = saved ? saved : "";
    setenv("SHELL", (tempDir + "/fake-shell").c_str(), 1);
    show({{U"a", U""}});
    Shell(*table);
    if (saved) setenv("SHELL", savedShell.c_str(), 1);
    else unsetenv("SHELL");
    EXPECT_EQ(readFile("shell-ran"), "ran\n");
    EXPECT_EQ(utf8(gridCells(1, 0, 80)), utf8(formatEntryRow(*table, table->entries[0])));
}

}  // namespace
