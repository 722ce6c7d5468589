// A word on the bottom row that waits for nothing: it stays until the next key, which then
// acts as it always does.
#pragma once
#include "state/entry_table.hpp"

// The text (cut to 79 columns, blank-padded) on the bottom row in ColorSet.warning; the
// cursor goes back where it stood.
void showPassingNote(const Text& text);
// The status line back in place of the note, the cursor where it stood; nothing when no note
// is shown.
void dismissPassingNote(EntryTable& table);
bool passingNoteShown();
// A note for the next list to show once it is up (start-up's word on its directory); an
// empty text queues nothing.
void queuePassingNote(const Text& text);
// Shows the queued note, if any, and forgets it.
void showQueuedPassingNote();
