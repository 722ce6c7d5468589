// The history of changes to descriptions that Ctrl-Z takes back one by one, and Ctrl-Y brings
// again, back to the start of the pass.
#pragma once
#include <vector>
#include "state/entry_table.hpp"
#include "text/text.hpp"

struct DescriptionChange {
    int index = -1;   // the changed row
    Text name;        // its name: a row that is no longer at index is never written into
    Text other;       // what the step puts on the row: the text before the change (undo), after it (redo)
};
struct DescriptionUndo {
    std::vector<DescriptionChange> undo;   // oldest first
    std::vector<DescriptionChange> redo;   // the latest undone last
};
extern DescriptionUndo descriptionUndo;
// The history keeps this many changes; the oldest goes first.
constexpr size_t kUndoHistoryLimit = 1000;

// The row at index has just been changed; before is its description as it was. The redo
// list is dropped.
void rememberDescriptionChange(const EntryTable& table, int index, const Text& before);
// A new table (another pass): nothing of the old one may be written into it.
void forgetDescriptionChange();
// The row at index left the table: rows below it moved up one; its changes are forgotten.
void descriptionRowRemoved(int index);
// Ctrl-Z (redo false) or Ctrl-Y (true): puts the latest change's other text on its row, as an
// edit (settleModified), and moves the change to the other list; returns the row's index, or
// -1 when there is nothing to take back (or bring again).
int swapRememberedDescription(EntryTable& table, bool redo = false);
