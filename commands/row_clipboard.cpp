/*
 * Copies, cuts, pastes and clears the selected row's description through one shared clipboard.
 * Changes of text go through one helper, which records the old text for undo, edits the table,
 * settles the modified mark and redraws. Pasting and clearing then step down a row, unless it is
 * the last.
 */
#include "commands/row_clipboard.hpp"

#include "screen/list_view.hpp"
#include "screen/passing_note.hpp"
#include "screen/row_layout.hpp"
#include "screen/screen_primitives.hpp"
#include "state/description_undo.hpp"
#include "state/program_buffers.hpp"

namespace {

bool isLast(const EntryTable& table) { return table.currentIndex >= entryCount(table) - 1; }

// Redraws the selected row and leaves the cursor on it, where the row editor had it.
void redrawCurrentRow(EntryTable& table)
{
    const int row = selectedScreenRow(table);
    setCursor(0, row);
    drawEntryRow(table, table.currentIndex);
    setCursor(rowLayout.descriptionColumn, row);
}

void setDescription(EntryTable& table, const Text& text)
{
    // Taken before the edit replaces it; text equal to it adds no undo step.
    const Text before = entryDescription(table, currentEntry(table));
    if (text != before) rememberDescriptionChange(table, table.currentIndex, before);
    editDescription(table, currentEntry(table), text);
    settleModified(table, currentEntry(table));
    redrawCurrentRow(table);
    // The mark may have come or gone; on the last row no move of the selection redraws it.
    drawTopBar(table, -1);
    setCursor(rowLayout.descriptionColumn, selectedScreenRow(table));
}

}  // namespace

void CopyRow(EntryTable& table)
{
    const Text description = entryDescription(table, currentEntry(table));
    if (description.empty()) return showPassingNote(U"No description to copy");
    clipboard = description;
    showPassingNote(U"Description copied: Alt-P pastes it");
}

void CutRow(EntryTable& table)
{
    const Text description = entryDescription(table, currentEntry(table));
    // An empty row leaves the clipboard alone, so a second cut on the same row cannot wipe the
    // first.
    if (description.empty()) return;
    clipboard = description;
    setDescription(table, Text());
}

void PasteRow(EntryTable& table)
{
    if (clipboard.empty()) return;
    setDescription(table, clipboard);
    if (!isLast(table)) moveSelection(table, +1);
}

void DeleteLine(EntryTable& table)
{
    // A row already empty is not edited, yet the selection still moves on. The clipboard keeps its
    // text.
    if (currentEntry(table).descriptionBytes != 0) setDescription(table, Text());
    if (!isLast(table)) moveSelection(table, +1);
}
