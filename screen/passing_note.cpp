/*
 * Shows a note on the bottom row without waiting and remembers that it is there, so
 * dismissPassingNote redraws the status line only when needed.
 */
#include "screen/passing_note.hpp"

#include "console/virtual_screen.hpp"
#include "screen/list_view.hpp"
#include "screen/message_row.hpp"
#include "screen/screen_primitives.hpp"
#include "state/program_settings.hpp"

namespace {

bool noteShown = false;
Text queuedNote;

// Must be constructed before any drawing: it reads the position then and restores it when the
// scope ends.
struct CursorKept {
    int column = cursorColumn(), row = cursorRow();
    ~CursorKept() { setCursor(column, row); }
};

}  // namespace

void showPassingNote(const Text& text)
{
    CursorKept kept;
    showBottomRow(pad79(text), programSettings.colors.warning);
    noteShown = true;
}

void dismissPassingNote(EntryTable& table)
{
    if (!noteShown) return;
    noteShown = false;
    CursorKept kept;
    drawStatusLine(table);
}

bool passingNoteShown() { return noteShown; }

// Holds a single note: a second call replaces the first.
void queuePassingNote(const Text& text) { queuedNote = text; }

void showQueuedPassingNote()
{
    if (queuedNote.empty()) return;
    showPassingNote(queuedNote);
    queuedNote.clear();
}
