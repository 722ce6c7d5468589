/*
 * Deletes the current file after a Yes, and saves the setup. DeleteFile removes the file on disk
 * first and lets removeCurrentEntry take the entry out of the table only after that worked, so a
 * failed delete leaves the list as it was. The rows are then laid out and drawn again, or, with no
 * entry left, a closing screen is shown and the pass ends. SaveSetup stands apart and reports its
 * result in a passing note or on the bottom row.
 */
#include "commands/file_commands.hpp"

#include <utility>
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "directory/description_merge.hpp"
#include "host/host_environment.hpp"
#include "host/host_files.hpp"
#include "screen/passing_note.hpp"
#include "text/char_width.hpp"
#include "text/utf8_codec.hpp"
#include "screen/list_view.hpp"
#include "screen/message_row.hpp"
#include "screen/row_layout.hpp"
#include "screen/screen_primitives.hpp"
#include "state/description_undo.hpp"
#include "state/ini_file.hpp"
#include "state/program_settings.hpp"

namespace {

struct DeleteMessage {
    PcError code;
    const char32_t* text;
};

// The delete operation's result codes and their messages; other codes show no text.
constexpr DeleteMessage kDeleteMessages[] = {
    {PcError::FileNotFound, U"DosDelete ERROR 2  : 'File not found'                             (Hit any key)"},
    {PcError::PathNotFound, U"DosDelete ERROR 3  : 'Path not found'                             (Hit any key)"},
    {PcError::AccessDenied, U"DosDelete ERROR 5  : 'Access denied'                              (Hit any key)"},
    {PcError::NotDosDisk, U"DosDelete ERROR 26 : 'Not a DOS disk'                             (Hit any key)"},
    {PcError::SharingViolation, U"DosDelete ERROR 32 : 'Sharing violation'                          (Hit any key)"},
    {PcError::SharingBufferExceeded,
     U"DosDelete ERROR 36 : 'Sharing Buffer exceeded'                    (Hit any key)"},
    {PcError::InvalidParameter, U"DosDelete ERROR 87 : 'Invalid parameter'                          (Hit any key)"},
    {PcError::FilenameExceedsRange,
     U"DosDelete ERROR 206: 'Filename exceeds range'                     (Hit any key)"},
};

// Searches the table from the top; a code without a row there gives an empty text.
Text deleteErrorText(PcError code)
{
    for (const DeleteMessage& message : kDeleteMessages)
        if (message.code == code) return message.text;
    return Text();
}

bool confirmDelete(EntryTable& table)
{
    showBottomRow(U"WARNING: Do you really want to delete the current file ?               (Yes/No)",
                  programSettings.colors.warning);
    const char32_t answer = askLetters("YN");
    drawStatusLine(table);
    return answer == U'Y';
}

void showNoFilesLeft()
{
    clearScreen();
    ttyWrite(U"\nProgram terminated.");
    ttyWrite(U"\nThere are no files left anymore...");
    ttyWrite(U"\n");
    ttyWrite(U"\n(Hit any key to continue)\n");
    // Flushed before the wait, so that the request for a key is on the screen when the program
    // stops for it.
    ttyFlush();
    waitForAnyKey();
}

}  // namespace

void DeleteFile(EntryTable& table, int& continueFlag, int& passResult)
{
    if (!confirmDelete(table)) return;
    const bool descriptionFile = entryName(table, currentEntry(table)) == table.descriptionFileName;
    // Has to come before hostDelete, while the file still exists; when the delete fails, the
    // branch below releases the bytes again.
    if (descriptionFile) holdDescriptionFileBytes(table);
    const PcError code = hostDelete(entryName(table, currentEntry(table)));
    setCursor(0, screenRows - 1);
    if (code != PcError::NoError) {
        if (descriptionFile) releaseDescriptionFileBytes(table);
        showBottomError(table, deleteErrorText(code));
        return;
    }
    // The user removed the description file itself: no other program's change to ask about.
    if (descriptionFile) rememberDescriptionFile(table);
    // An empty table has no list to draw, so this path returns before the layout and drawing
    // below.
    if (removeCurrentEntry(table)) {
        showNoFilesLeft();
        continueFlag = 0;
        passResult = 0;
        return;
    }
    layOutRows(table);   // the widest name may have gone
    drawList(table);
}

// Needs a table with at least one entry. The index is kept in cur because the calls below must all
// mean the same row, and dropSourceLine needs the entry still in its place, so it runs before
// removeEntry.
int removeCurrentEntry(EntryTable& table)
{
    const int cur = table.currentIndex;
    // Its line goes at the next save, so the table has something to save while one is dropped.
    dropSourceLine(table, table.entries[cur]);
    removeEntry(table, cur);
    descriptionRowRemoved(cur);
    // Worked out from the table after the removal instead of simply being set, so the mark follows
    // what is really left to save.
    table.modified = changesPending(table) ? 1 : 0;
    if (table.entries.empty()) return 1;
    // After the removal cur already means the entry that followed. Only when the last row went is
    // a step back needed: with cur 4 and 4 entries left, the selection moves to 3.
    moveSelection(table, cur == entryCount(table) ? -1 : 0);
    return 0;
}

// "Setup saved to <path>", the path's head cut ("...") when the whole does not fit the row.
Text setupSavedText()
{
    const Text head = U"Setup saved to ";
    Text path = decodeUtf8Lossless(homeShortenedPath(iniFilePath));
    // The head takes 15 columns, which leaves 64 for the path. A path of 70 one-column characters
    // loses its first 9, and "..." plus the remaining 61 fill the 64 exactly. Columns are
    // measured, not characters, so wide characters count in full.
    const int room = 79 - textColumns(head);
    if (textColumns(path) > room) {
        size_t start = 0;
        while (start < path.size() && textColumns(path.substr(start)) > room - 3) ++start;
        path = U"..." + path.substr(start);
    }
    return head + path;
}

void SaveSetup(EntryTable& table)
{
    if (writeIniFile()) return showPassingNote(setupSavedText());
    showBottomError(table, U"ERROR : Could not save INI file. (Hit any key)                                 ");
}
