/*
 * Handles moves between directories and drives and the messages that go with them. Entering a
 * directory has two halves: enterDirectory only finds the target and sets lastDirName, and its
 * caller makes the change. The next pass reads lastDirName in selectLastDir to put the selection
 * on the directory just left. promptDrive differs in that it changes the directory itself.
 */
#include "commands/navigation.hpp"

#include "commands/directory_messages.hpp"
#include "console/console_input.hpp"
#include "directory/directory_scan.hpp"
#include "screen/list_view.hpp"
#include "screen/message_row.hpp"
#include "screen/screen_primitives.hpp"
#include "state/current_path.hpp"
#include "state/program_buffers.hpp"
#include "state/program_settings.hpp"

HostDirTarget enterDirectory(const Text& entryName)
{
    const HostDirTarget target = hostEntryTarget(entryName);
    if (target.error != PcError::NoError) return target;
    lastDirName = entryName == U".." ? hostCurrentDirName() : Text();
    return target;
}

void showListingFailure(EntryTable& table, PcError code)
{
    showBottomError(table, pad79(searchFailedText(code)));
}

void selectLastDir(EntryTable& table)
{
    if (!programSettings.keepLastDir || lastDirName.empty()) return;
    const int index = findEntry(table, lastDirName);
    if (index > 0) moveSelection(table, index - table.currentIndex);
}

namespace {

// The typed key upper-cased; an extended key counts as its prefix, which is no letter.
int readDriveKey()
{
    const int key = readKeyEcho();
    if (!isOrdinaryKey(key)) {
        // An extended key arrives as two reads; the second is taken here so that it isn't mistaken
        // for the next command.
        readKey();
        return key;
    }
    return static_cast<int>(upperChar(static_cast<char32_t>(key)));
}

void showInvalidDrive()
{
    showBottomRow(pad79(U"ERROR : Invalid Drive Letter ! - hit any key"), programSettings.colors.warning);
    moveToColumn(45);
    waitForAnyKey();
}

}  // namespace

bool promptDrive(EntryTable& table)
{
    showBottomRow(pad79(U"Please enter Driveletter to change to (ESC=Cancel)"), 12);
    // The question is 50 characters long, so the cursor waits just past it.
    moveToColumn(51);
    openQuestion();
    const int key = readDriveKey();
    bool changed = false;
    if (key != 27) {
        // An extended key gets -1 here and so ends in the same error as a character that names no
        // drive; Esc skips both and returns false.
        const int drive = isOrdinaryKey(key) ? driveNumberFromLetter(static_cast<char32_t>(key)) : -1;
        if (drive < 0) {
            showInvalidDrive();
        } else {
            changeDirectory(static_cast<uint32_t>(drive), U"\\");
            changed = true;
        }
    }
    drawStatusLine(table);
    return changed;
}
