/*
 * Handles the steps around a change of directory or drive. enterDirectory checks a target and
 * notes in lastDirName which directory is being left, but does not change directory itself.
 * selectLastDir looks that name up, so it must run after the new list is in the table. promptDrive
 * works alone: one key, then the root of that drive.
 */
#include "commands/navigation.hpp"

#include "commands/directory_messages.hpp"
#include "console/console_input.hpp"
#include "console/screen_owners.hpp"
#include "directory/directory_scan.hpp"
#include "screen/list_view.hpp"
#include "screen/message_row.hpp"
#include "screen/screen_primitives.hpp"
#include "state/current_path.hpp"
#include "state/program_buffers.hpp"
#include "state/program_settings.hpp"
#include "terminal/named_keys.hpp"

HostDirTarget enterDirectory(const Text& entryName)
{
    const HostDirTarget target = hostEntryTarget(entryName);
    if (target.error != PcError::NoError) return target;
    // Must be read before the directory changes: leaving "docs" by ".." notes "docs". Entering a
    // subdirectory empties the name, so no old one is selected there.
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
    // moveSelection takes a distance, not an index: from row 2 to a match at row 7 it is given 5.
    // No match (-1) and row 0 both leave the selection alone.
    if (index > 0) moveSelection(table, index - table.currentIndex);
}

namespace {

// The drive of a typed letter; -1 for any other key, an extended key among them.
int driveOfKey(const KeyEvent& event)
{
    if (!isCharacter(event)) return -1;
    return driveNumberFromLetter(upperChar(static_cast<char32_t>(event.key.code)));
}

// The key typed at the question; a resize puts the cursor back at it.
KeyEvent readQuestionKey()
{
    const QuestionScope question;
    return readKeyEcho();
}

void showInvalidDrive()
{
    showBottomRow(pad79(U"ERROR : Invalid Drive Letter ! - hit any key"), programSettings.colors.warning);
    // Just past the 44 characters of the message; the number has to follow the wording.
    moveToColumn(45);
    const QuestionScope question;
    waitForAnyKey();
}

}  // namespace

bool promptDrive(EntryTable& table)
{
    showBottomRow(pad79(U"Please enter Driveletter to change to (ESC=Cancel)"), 12);
    // Just past the 50 characters of the question, where the typed letter is echoed.
    moveToColumn(51);
    openQuestion();
    const KeyEvent event = readQuestionKey();
    bool changed = false;
    if (event.key != keys::Esc) {
        const int drive = driveOfKey(event);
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
