/*
 * Puts the text read from the current archive into its row: a failed read ends with its reason on
 * the bottom row, and otherwise the row is redrawn whether or not the text differed.
 */
#include "commands/archive_description.hpp"

#include "directory/file_id_diz.hpp"
#include "screen/list_view.hpp"
#include "screen/passing_note.hpp"
#include "screen/row_layout.hpp"
#include "screen/screen_primitives.hpp"
#include "state/description_undo.hpp"

void TakeFileIdDiz(EntryTable& table)
{
    DirEntry& entry = currentEntry(table);
    const ArchiveDescription read = readArchiveDescription(entryName(table, entry));
    if (!read.taken) return showPassingNote(read.words);
    const Text before = entryDescription(table, entry);
    if (read.description.text != before) {
        // The old text is remembered before the edit replaces it; an equal text skips this, so no
        // empty undo step arises.
        rememberDescriptionChange(table, table.currentIndex, before);
        editDescription(table, entry, read.description.text);
        settleModified(table, entry);
    }
    const int row = selectedScreenRow(table);
    setCursor(0, row);
    drawEntryRow(table, table.currentIndex);
    drawTopBar(table, -1);
    setCursor(rowLayout.descriptionColumn, row);
    if (const Text note = dizCutNote(read.description); !note.empty()) showPassingNote(note);
}
