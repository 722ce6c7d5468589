// What a termination does with unsaved descriptions, and the question at the next start.
#include <cstdlib>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include "commands/parked_descriptions.hpp"
#include "console/console_input.hpp"
#include "console/screen_owners.hpp"
#include "console/virtual_screen.hpp"
#include "control/emergency_save.hpp"
#include "directory/parked_file.hpp"
#include "host/host_directory_identity.hpp"
#include "host/host_state_files.hpp"
#include "screen/screen_primitives.hpp"
#include "state/current_path.hpp"
#include "state/program_settings.hpp"
#include "support/console_fixture.hpp"
#include "support/parked_rows.hpp"

namespace {

// Relative names: the process runs in the test's own directory, so the file a save parks beside
// DESCRIPT.ION is found under this plain name.
const std::string kParked = "DESCRIPT.ION.unsaved";
// The fixture's one edit as parkedRows gives it: an equals sign, the file name, the text before
// the edit and the text after it, parted by tabs.
const std::string kParkedRow = "= a.txt\told words\tnew words\n";

// Assumes the 25 by 80 grid: row 24 is the last one, and the text is 80 cells long with its
// blanks.
Text bottomRow() { return gridCells(24, 0, 80); }

// Keeps the bottom row and its colour as they stood when a key was awaited.
class NoteConsole : public ScriptedConsole {
public:
    // Holds a row again only when it differs from the last one kept, so keys that leave a question
    // standing add nothing. The size then counts questions, not keys.
    std::vector<Text> seen;
    // Overwritten at every wait, so after several questions it tells the colour of the last one.
    uint8_t seenAttr = 0;
    InputEvent waitInput() override
    {
        // Recorded before the base class hands out the key, while the question is still on the
        // screen.
        if (seen.empty() || seen.back() != bottomRow()) seen.push_back(bottomRow());
        seenAttr = screenGrid.at(24, 79).attr;
        return ScriptedConsole::waitInput();
    }
};

// One unsaved edit, on disk and in memory: DESCRIPT.ION still says "old words" for a.txt while the
// live table says "new words". The state directory is turned into a path below the test's own
// directory, so each place a save may write to can be inspected or blocked.
class EmergencySaveTest : public ConsoleFixture {
protected:
    // Must be declared before the reference below, which is bound to it when the members are
    // initialized in this order.
    std::unique_ptr<EntryTable> owned = std::make_unique<EntryTable>();
    EntryTable& table = *owned;
    std::string stateHome;
    std::string savedState;
    // Tells a variable that was unset from one set to an empty text, so that TearDown can put back
    // exactly what was there.
    bool hadState = false;

    void SetUp() override
    {
        ConsoleFixture::SetUp();
        // Parked files of a test stay in its own directory.
        if (const char* state = std::getenv("XDG_STATE_HOME")) {
            hadState = true;
            savedState = state;
        }
        // Only a path at this point: the directory is not made here, so a test can check whether a
        // save made it, or put a plain file in its place.
        stateHome = tempDir + "/state";
        setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
        writeFile("a.txt", "x");
        writeFile("b.txt", "y");
        writeFile("DESCRIPT.ION", "a.txt old words\r\n");
        table.entries.resize(3);
        setEntryName(table, table.entries[0], U"a.txt");
        editFirstRow(U"new words");
        setEntryName(table, table.entries[1], U"b.txt");
        setEntryName(table, table.entries[2], U"DESCRIPT.ION");
        table.descriptionFileExisted = true;
        // Taken after the file is written. A later rewrite or removal no longer matches it, which
        // is how a save notices another program's change.
        table.descriptionFileIdentity = hostFileIdentity(U"DESCRIPT.ION");   // as read
        table.modified = 1;
        // saveForTermination takes no argument; it reaches the table through this registration.
        setLiveTable(&table);
    }
    void TearDown() override
    {
        // Withdrawn first, because the fixture owns the table and destroys it soon after.
        setLiveTable(nullptr);
        if (hadState) setenv("XDG_STATE_HOME", savedState.c_str(), 1);
        else unsetenv("XDG_STATE_HOME");
        ConsoleFixture::TearDown();
        // Comes after the base teardown, so the path kept by the program is read again from the
        // directory the process is in then.
        refreshCurrentPath();
    }
    // a.txt read as "old words", then edited.
    void editFirstRow(const Text& text)
    {
        // Drops the text remembered from an earlier edit, so a repeated call, as in a loop over
        // cases, starts from "old words" again and not from the last edit.
        forgetReadTexts(table);
        setEntryDescription(table, table.entries[0], U"old words");
        editDescription(table, table.entries[0], text);
        markEdited(table.entries[0]);
    }
    // The state directory's file for the test's directory, relative to it.
    std::string stateFile() const { return "state/talvo2/unsaved/" + parkedFileName(tempDir); }
};

TEST_F(EmergencySaveTest, AutosaveOffParksBesideAndLeavesDescriptIonAlone)
{
    const EmergencyResult result = saveForTermination();
    EXPECT_EQ(result.outcome, EmergencyOutcome::ParkedBeside);
    EXPECT_EQ(parkedRows(readFile(kParked)), kParkedRow);
    EXPECT_EQ(readFile("DESCRIPT.ION"), "a.txt old words\r\n");
    EXPECT_EQ(terminationNotice(result), "talvo2: unsaved descriptions were written to " + tempDir + "/" + kParked);
    // The first place took the file, so the state directory is not even created.
    EXPECT_FALSE(exists("state"));
}

TEST_F(EmergencySaveTest, AutosaveOnSavesAsTheGuardWould)
{
    programSettings.autoSave = 1;
    EXPECT_EQ(saveForTermination().outcome, EmergencyOutcome::Saved);
    EXPECT_EQ(readFile("DESCRIPT.ION"), "a.txt new words\r\n");
    EXPECT_FALSE(exists(kParked));
}

TEST_F(EmergencySaveTest, AutosaveNeverReplacesADescriptIonThatCouldNotBeRead)
{
    programSettings.autoSave = 1;
    // The file on disk still matches the identity in the table, so this flag alone must be enough
    // to stop the autosave.
    table.descriptionFileUnreadable = true;
    EXPECT_EQ(saveForTermination().outcome, EmergencyOutcome::ParkedBeside);
    EXPECT_EQ(readFile("DESCRIPT.ION"), "a.txt old words\r\n");
    EXPECT_EQ(parkedRows(readFile(kParked)), kParkedRow);
}

// Nobody can answer the questions a save would ask: the edits are parked instead.
TEST_F(EmergencySaveTest, AutosaveParksWhereASaveWouldAsk)
{
    struct Case { const char* what; std::function<void(EntryTable&)> setUp; std::string descriptIon, parked; };
    const std::vector<Case> cases = {
        {"another program changed the file",
         [this](EntryTable&) { writeFile("DESCRIPT.ION", "a.txt old words\r\nb.txt theirs\r\n"); },
         "a.txt old words\r\nb.txt theirs\r\n", kParkedRow},
        {"another program removed the file", [](EntryTable&) { unlink("DESCRIPT.ION"); }, "<none>", kParkedRow},
        {"the code page cannot hold a character",
         [](EntryTable& t) {
             // CP437 has no euro sign, so the text cannot be written in that encoding. The parked
             // file holds it as UTF-8, the bytes E2 82 AC, and its old text remains "old words".
             t.descriptionEncoding = FileEncoding::Cp437;
             setEntryDescription(t, t.entries[0], U"new \u20AC");
         },
         "a.txt old words\r\n", "= a.txt\told words\tnew \xE2\x82\xAC\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same files and table, since the one before may have rewritten
        // or removed DESCRIPT.ION or changed the encoding.
        unlink(kParked.c_str());
        writeFile("DESCRIPT.ION", "a.txt old words\r\n");
        // Has to follow the write above: the identity of the earlier file would make every case
        // look like a change by another program.
        table.descriptionFileIdentity = hostFileIdentity(U"DESCRIPT.ION");
        table.descriptionEncoding = FileEncoding::Ascii;
        editFirstRow(U"new words");
        table.modified = 1;
        programSettings.autoSave = 1;
        c.setUp(table);
        EXPECT_EQ(saveForTermination().outcome, EmergencyOutcome::ParkedBeside);
        EXPECT_EQ(exists("DESCRIPT.ION") ? readFile("DESCRIPT.ION") : "<none>", c.descriptIon);
        EXPECT_EQ(parkedRows(readFile(kParked)), c.parked);
    }
}

TEST_F(EmergencySaveTest, NothingChangedWritesNothing)
{
    // The first row still carries its edit; the table's flag alone decides that there is nothing
    // to save.
    table.modified = 0;
    EXPECT_EQ(saveForTermination().outcome, EmergencyOutcome::NothingToSave);
    setLiveTable(nullptr);
    EXPECT_EQ(saveForTermination().outcome, EmergencyOutcome::NothingToSave);
    EXPECT_FALSE(exists(kParked));
    EXPECT_EQ(terminationNotice(EmergencyResult{}), "");
}

TEST_F(EmergencySaveTest, TheRowBeingEditedIsKept)
{
    // The row editor, as it registers itself: a termination asks it for the keys typed.
    const ScreenOwnerScope editor({[](bool) {}, [&] { editDescription(table, table.entries[0], U"typed just now"); }});
    // The callback runs before the rows are collected. It replaces "new words", but the old text
    // of the row stays the one read from the file, not the edit in between.
    EXPECT_EQ(saveForTermination().outcome, EmergencyOutcome::ParkedBeside);
    EXPECT_EQ(parkedRows(readFile(kParked)), "= a.txt\told words\ttyped just now\n") << "against the text before the edit";
}

TEST_F(EmergencySaveTest, ANameThatIsNotOursOrADirectoryThatTakesNoFileParksInTheStateDirectory)
{
    // Each plant spoils the name beside DESCRIPT.ION in another way, and the save must then go on
    // to the state directory and give the reason in its notice.
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::string reason;   // what the notice says of DESCRIPT.ION.unsaved
    };
    const std::string beside = tempDir + "/" + kParked;
    const std::vector<Case> cases = {
        {"link", [&] { writeFile("victim", "mine\n"); symlink("victim", kParked.c_str()); },
         "refused " + beside + ": it is a symbolic link"},
        {"directory", [&] { makeDir(kParked); }, "refused " + beside + ": it is not a regular file"},
        {"another user's", [&] { writeFile(kParked, "theirs\n"); chown(kParked.c_str(), geteuid() + 1201, 0); },
         "refused " + beside + ": it belongs to another user"},
        {"directory refuses", [&] { chmod(".", 0555); }, beside + " could not be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (geteuid() == 0 && c.reason.find("could not") != std::string::npos) continue;   // root writes anyway
        if (geteuid() != 0 && c.reason.find("another") != std::string::npos) continue;     // needs chown
        c.plant();
        const EmergencyResult result = saveForTermination();
        // Undoes the directory case before anything else is written or removed here; for the other
        // cases it changes nothing that matters.
        chmod(".", 0755);
        EXPECT_EQ(result.outcome, EmergencyOutcome::ParkedInStateDirectory);
        EXPECT_EQ(result.writtenTo, stateHome + "/talvo2/unsaved/" + parkedFileName(tempDir));
        EXPECT_EQ(parkedRows(readFile(stateFile())), kParkedRow);
        EXPECT_EQ(terminationNotice(result),
                  "talvo2: " + c.reason + "; unsaved descriptions were written to " + result.writtenTo);
        // Only the link case makes this file. Its unchanged text shows that the save did not write
        // through the link.
        if (exists("victim")) {
            EXPECT_EQ(readFile("victim"), "mine\n");
        }
        // Frees the names for the next case, whether they hold a file, a directory or a link; for
        // a link, rm removes the link itself and not its target.
        std::system(("rm -rf '" + tempDir + "/state' '" + beside + "' '" + tempDir + "/victim'").c_str());
    }
}

TEST_F(EmergencySaveTest, ARemovedDirectoryParksInTheStateDirectoryUnderItsOwnPath)
{
    makeDir("gone");
    ASSERT_EQ(chdir("gone"), 0);
    // Must stand between chdir and rmdir: once the directory is gone, the system can no longer
    // tell its path, and the parked file is named after that path.
    refreshCurrentPath();
    const std::string gone = tempDir + "/gone";
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    const EmergencyResult result = saveForTermination();
    EXPECT_EQ(result.outcome, EmergencyOutcome::ParkedInStateDirectory);
    EXPECT_EQ(result.writtenTo, stateHome + "/talvo2/unsaved/" + parkedFileName(gone));
    EXPECT_EQ(parkedRows(readFile("state/talvo2/unsaved/" + parkedFileName(gone))), kParkedRow);
    struct stat st {};
    ASSERT_EQ(stat((stateHome + "/talvo2/unsaved").c_str(), &st), 0);
    // The folder and the file are open to their owner only: 0700 to enter and list, 0600 to read
    // and write.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((stateHome + "/talvo2/unsaved/" + parkedFileName(gone)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(chdir(tempDir.c_str()), 0);
}

// With no state directory to use, a new private folder in $TMPDIR takes them; only when even
// that fails are they lost, and the notice says so.
TEST_F(EmergencySaveTest, NoStateDirectoryParksInANewPrivateFolderElseSaysSo)
{
    // Blocks the first two places: the link takes the name beside DESCRIPT.ION, and a plain file
    // stands where the state directory's folders would have to be made.
    symlink("victim", kParked.c_str());
    writeFile("state", "a file where the state directory would be");
    // The notice lists the refusals in the order the places were tried, and both rounds below
    // share this beginning.
    const std::string refusals = "talvo2: refused " + tempDir + "/" + kParked + ": it is a symbolic link; " +
                                 stateHome + "/talvo2/unsaved could not be made; ";
    for (const bool tmpThere : {true, false}) {
        SCOPED_TRACE(tmpThere ? "TMPDIR there" : "TMPDIR missing");
        const std::string tmp = tempDir + (tmpThere ? "/tmp" : "/missing");
        if (tmpThere) makeDir("tmp");
        setenv("TMPDIR", tmp.c_str(), 1);
        const EmergencyResult result = saveForTermination();
        unsetenv("TMPDIR");
        if (tmpThere) {
            EXPECT_EQ(result.outcome, EmergencyOutcome::ParkedInTemporaryFolder);
            // rfind with position 0 can match only at the start, so this checks the prefix and
            // leaves the rest of the folder's name open.
            ASSERT_EQ(result.writtenTo.rfind(tmp + "/talvo2-unsaved-", 0), 0u) << result.writtenTo;
            // Cuts off tempDir and its slash, since readFile takes names relative to the test's
            // directory.
            EXPECT_EQ(parkedRows(readFile(result.writtenTo.substr(tempDir.size() + 1))), kParkedRow);
            struct stat st {};
            ASSERT_EQ(stat(result.writtenTo.substr(0, result.writtenTo.rfind('/')).c_str(), &st), 0);
            // The wider mask also covers the set-id and sticky bits, so the mode must be exactly
            // 0700.
            EXPECT_EQ(st.st_mode & 07777, 0700u);
            EXPECT_EQ(terminationNotice(result), refusals + "unsaved descriptions were written to " + result.writtenTo);
        } else {
            EXPECT_EQ(result.outcome, EmergencyOutcome::Failed);
            EXPECT_EQ(terminationNotice(result), refusals + "unsaved descriptions could not be written");
        }
    }
    // The link points to a name that does not exist; writing through it would have created that
    // file.
    EXPECT_FALSE(exists("victim"));
}

// The next start, seen from the question's side: the table is back to the text on disk with
// nothing modified, and the console notes what each wait for a key showed.
class ParkedQuestionTest : public EmergencySaveTest {
protected:
    NoteConsole note;
    void SetUp() override
    {
        EmergencySaveTest::SetUp();
        setEntryDescription(table, table.entries[0], U"old words");
        table.modified = 0;
        setConsoleBackend(&note);
    }
    void TearDown() override
    {
        // Put back before the base teardown, so that nothing there still uses the console of this
        // class.
        setConsoleBackend(&console);
        EmergencySaveTest::TearDown();
    }
};

// Both questions are padded to 79 characters, which leaves the last cell of the 80-column row
// blank.
const Text kBesideQuestion = U"WARNING: Unsaved descriptions in DESCRIPT.ION.unsaved. Take them in?   (Yes/No)";
const Text kStateQuestion = U"WARNING: Unsaved descriptions of this dir. were parked. Take them in?  (Yes/No)";

// A file parked by earlier versions holds every row and no bases: each row that differs is
// asked about as changed on both sides.
TEST_F(ParkedQuestionTest, YesMakesTheParkedDescriptionsEditsAndRemovesTheFileOnceSaved)
{
    struct Case {
        const char* name;
        bool inStateDirectory;
        Text question;
    };
    const std::vector<Case> cases = {
        {"beside", false, kBesideQuestion},
        {"state directory", true, kStateQuestion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A directory of its own: each is asked about once per run.
        const std::string dir = "case" + std::to_string(&c - cases.data());
        makeDir(dir);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        refreshCurrentPath();
        // Both forms are relative to tempDir, although the process is now in the case's directory:
        // writeFile, readFile and exists resolve names from there.
        const std::string file =
            c.inStateDirectory ? "state/talvo2/unsaved/" + parkedFileName(tempDir + "/" + dir) : dir + "/" + kParked;
        // As a CP437 DESCRIPT.ION is parked: "caf\x82.txt" names the UTF-8 "café.txt".
        writeFile(file, "a.txt parked words\r\nB.TXT folded name\r\nabsent.txt nobody\r\ncaf\x82.txt cp437\r\n");
        // Three parked rows find an entry: a.txt by its name, B.TXT without regard to case, and
        // the CP437 name once it is decoded. absent.txt has none and brings no question, so with
        // the opening one there are four.
        setEntryDescription(table, table.entries[0], U"old words");
        setEntryDescription(table, table.entries[1], U"");
        setEntryName(table, table.entries[2], U"café.txt");
        setEntryDescription(table, table.entries[2], U"");
        table.modified = 0;
        setLiveTable(&table);
        note.seen.clear();
        note.keys("<Enter>x<Esc>y" "yyy");   // only Y or N answers; then each row
        offerParkedDescriptions(table);
        ASSERT_EQ(note.seen.size(), 4u);
        // The parked text gets 37 cells, here 12 letters and 25 blanks. With 22 cells before it
        // and 21 after, the question fills the row's 80.
        EXPECT_EQ(note.seen[1], U"Both changed. Parked: parked words" + Text(25, U' ') + U"  Take it?  (Yes/No) ");
        EXPECT_EQ(note.seen[3].substr(0, 27), U"Both changed. Parked: cp437");
        EXPECT_EQ(note.seen[0].substr(0, 79), c.question);
        EXPECT_EQ(note.seen[0][79], U' ');
        EXPECT_EQ(note.seenAttr, programSettings.colors.warning);
        EXPECT_TRUE(note.script.empty());
        EXPECT_EQ(entryDescription(table, table.entries[0]), U"parked words");
        EXPECT_EQ(entryDescription(table, table.entries[1]), U"folded name");
        EXPECT_EQ(entryDescription(table, table.entries[2]), U"cp437");
        EXPECT_EQ(table.modified, 1);
        EXPECT_EQ(gridCells(0, 77, 1), U"\u263C") << "the top bar shows the mark";
        EXPECT_EQ(bottomRow().substr(0, 6), U"a.txt ");   // the status line is back
        // The flag is still 1, so this call must leave the file: until a save succeeds it is the
        // only copy of these texts on disk.
        removeParkedFilesOnceSaved(table);
        EXPECT_TRUE(exists(file)) << "kept until the descriptions are on disk";
        table.modified = 0;   // as a successful save leaves it
        removeParkedFilesOnceSaved(table);
        EXPECT_FALSE(exists(file));
        ASSERT_EQ(chdir(tempDir.c_str()), 0);
    }
}

TEST_F(ParkedQuestionTest, NoLeavesTheTableAndTheFileAsTheyAre)
{
    writeFile(kParked, "a.txt parked words\r\n");
    note.keys("n");
    offerParkedDescriptions(table);
    EXPECT_EQ(entryDescription(table, table.entries[0]), U"old words");
    EXPECT_EQ(table.modified, 0);
    EXPECT_EQ(readFile(kParked), "a.txt parked words\r\n");
    EXPECT_EQ(bottomRow().substr(0, 6), U"a.txt ");
    table.modified = 0;
    // The table counts as saved here too, yet the file stays because its texts were declined and
    // are nowhere else.
    removeParkedFilesOnceSaved(table);
    EXPECT_TRUE(exists(kParked));
}

TEST_F(ParkedQuestionTest, BothFilesAreAskedForInTurnAndEachIsAskedOncePerRun)
{
    // Stored in both parked files, which ties them to the directory they are offered in.
    const DirectoryIdentity here = hostCurrentDirectoryIdentity();
    writeFile(kParked, parkedFileBytes({.directory = here, .rows = {{"a.txt", U"old words", U"beside", true}}, .droppedLines = {}}));
    writeFile(stateFile(),
              parkedFileBytes({.directory = here, .rows = {{"b.txt", U"", U"from the state directory", true}}, .droppedLines = {}}));
    // N for the file beside, Y for the one in the state directory.
    note.keys("ny");
    offerParkedDescriptions(table);
    // Two waits and no question about a row: the parked old text of b.txt is empty, as its
    // description still is, so only one side changed.
    ASSERT_EQ(note.seen.size(), 2u);
    EXPECT_EQ(note.seen[0].substr(0, 79), kBesideQuestion);
    EXPECT_EQ(note.seen[1].substr(0, 79), kStateQuestion);
    EXPECT_EQ(entryDescription(table, table.entries[0]), U"old words");
    EXPECT_EQ(entryDescription(table, table.entries[1]), U"from the state directory");
    // The script has no keys left, and a further wait would also have been noted in seen.
    offerParkedDescriptions(table);   // no second question: no key is awaited
    EXPECT_EQ(note.seen.size(), 2u);
}

TEST_F(ParkedQuestionTest, NoParkedFileAsksNothing)
{
    symlink("elsewhere", kParked.c_str());   // not a file of ours: not offered
    offerParkedDescriptions(table);
    EXPECT_TRUE(note.seen.empty());
}

}  // namespace
