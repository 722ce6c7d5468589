// What a termination does with unsaved descriptions, and the note at the next start.
#include <memory>
#include "control/emergency_save.hpp"
#include "control/program_settings.hpp"
#include "directory/current_path.hpp"
#include "platform/virtual_screen.hpp"
#include "screen/screen_primitives.hpp"
#include "support/console_fixture.hpp"

namespace {

Text bottomRow() { return gridCells(24, 0, 80); }

// Keeps the bottom row and its colour as they stood when a key was awaited.
class NoteConsole : public ScriptedConsole {
public:
    Text seen;
    uint8_t seenAttr = 0;
    InputEvent waitInput() override
    {
        seen = bottomRow();
        seenAttr = screenGrid.at(24, 79).attr;
        return ScriptedConsole::waitInput();
    }
};

class EmergencySaveTest : public ConsoleFixture {
protected:
    std::unique_ptr<EntryTable> owned = std::make_unique<EntryTable>();
    EntryTable& table = *owned;

    void SetUp() override
    {
        ConsoleFixture::SetUp();
        writeFile("a.txt", "x");
        writeFile("DESCRIPT.ION", "a.txt old words\r\n");
        table.entries[0].name = U"a.txt";
        table.entries[0].description = U"new words";
        table.entries[1].name = U"DESCRIPT.ION";
        table.count = 2;
        table.descriptionFileExisted = true;
        table.modified = 1;
        setLiveTable(&table);
    }
    void TearDown() override
    {
        setLiveTable(nullptr);
        setLiveEdit(-1, nullptr);
        ConsoleFixture::TearDown();
        refreshCurrentPath();
    }
};

TEST_F(EmergencySaveTest, AutosaveOffWritesTheUnsavedFileAndLeavesDescriptIonAlone)
{
    EXPECT_EQ(saveForTermination(), EmergencyOutcome::WroteUnsavedFile);
    EXPECT_NE(readFile("DESCRIPT.ION.unsaved").find("a.txt new words"), std::string::npos);
    EXPECT_EQ(readFile("DESCRIPT.ION"), "a.txt old words\r\n");
    EXPECT_NE(terminationNotice(EmergencyOutcome::WroteUnsavedFile).find(tempDir + "/DESCRIPT.ION.unsaved"),
              std::string::npos);
}

TEST_F(EmergencySaveTest, AutosaveOnSavesAsTheGuardWould)
{
    programSettings.autoSave = 1;
    EXPECT_EQ(saveForTermination(), EmergencyOutcome::Saved);
    EXPECT_NE(readFile("DESCRIPT.ION").find("a.txt new words"), std::string::npos);
    EXPECT_FALSE(exists("DESCRIPT.ION.unsaved"));
}

TEST_F(EmergencySaveTest, NothingChangedWritesNothing)
{
    table.modified = 0;
    EXPECT_EQ(saveForTermination(), EmergencyOutcome::NothingToSave);
    setLiveTable(nullptr);
    EXPECT_EQ(saveForTermination(), EmergencyOutcome::NothingToSave);
    EXPECT_FALSE(exists("DESCRIPT.ION.unsaved"));
    EXPECT_EQ(terminationNotice(EmergencyOutcome::NothingToSave), "");
}

TEST_F(EmergencySaveTest, TheRowBeingEditedIsKept)
{
    const Text typing = U"typed just now";
    setLiveEdit(0, &typing);
    EXPECT_EQ(saveForTermination(), EmergencyOutcome::WroteUnsavedFile);
    EXPECT_NE(readFile("DESCRIPT.ION.unsaved").find("a.txt typed just now"), std::string::npos);
}

TEST_F(EmergencySaveTest, UnsavedFileIsAnnouncedOncePerDirectory)
{
    writeFile("DESCRIPT.ION.unsaved", "a.txt lost\n");
    NoteConsole note;
    setConsoleBackend(&note);
    note.keys("<F1>");
    announceUnsavedFile(table);
    EXPECT_EQ(note.seen.substr(0, 28), U"NOTE: DESCRIPT.ION.unsaved h");
    EXPECT_EQ(note.seen[79], U' ');
    EXPECT_EQ(note.seenAttr, programSettings.colors.warning);
    EXPECT_TRUE(note.script.empty());   // the extended key was read whole
    EXPECT_EQ(bottomRow().substr(0, 6), U"a.txt ");   // the status line is back
    announceUnsavedFile(table);          // no second note: no key is awaited
    setConsoleBackend(&console);
}

}  // namespace
