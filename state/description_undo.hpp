// The one change to a description that Ctrl-Z takes back, and, taken back, brings again.
#pragma once
#include "state/entry_table.hpp"
#include "text/text.hpp"

struct DescriptionUndo {
    int index = -1;   // the changed row; -1: nothing to take back
    Text name;        // its name: a row that is no longer at index is never written into
    Text other;       // what Ctrl-Z puts on the row: the text before the change, once undone the text after
};
extern DescriptionUndo descriptionUndo;

// The row at index has just been changed; before is its description as it was.
void rememberDescriptionChange(const EntryTable& table, int index, const Text& before);
// A new table (another pass): nothing of the old one may be written into it.
void forgetDescriptionChange();
// The row at index left the table: rows below it moved up one; the row itself is forgotten.
void descriptionRowRemoved(int index);
// Swaps the remembered text with the row's description, as an edit (settleModified); returns
// the row's index, or -1 when there is nothing to take back.
int swapRememberedDescription(EntryTable& table);
