// The history of changes to descriptions that Ctrl-Z takes back one by one, and Ctrl-Y brings
// again, back to the start of the pass.
#pragma once
#include <utility>
#include <vector>
#include "state/entry_table.hpp"
#include "text/text.hpp"

struct DescriptionChange {
    int index = -1;   // the changed row
    Text name;        // its name: a row that is no longer at index is never written into
    Text other;       // what the step puts on the row: the text before the change (undo), after it (redo)
    int group = 0;    // not 0: the changes of one command (Alt-G) that share it go back and come again together
};
struct DescriptionUndo {
    std::vector<DescriptionChange> undo;   // oldest first
    std::vector<DescriptionChange> redo;   // the latest undone last
    int lastGroup = 0;
    int swapped = 0;   // the rows the last swap changed
};
extern DescriptionUndo descriptionUndo;
// The history keeps this many changes; the oldest goes first.
constexpr size_t kUndoHistoryLimit = 1000;

// The row at index has just been changed; before is its description as it was. The redo
// list is dropped.
void rememberDescriptionChange(const EntryTable& table, int index, const Text& before);
// The rows (index, text before) have just been changed by one command: one step of the
// history, however many rows (it is kept whole even beyond the limit).
void rememberDescriptionChanges(const EntryTable& table, const std::vector<std::pair<int, Text>>& changes);
// A new table (another pass): nothing of the old one may be written into it.
void forgetDescriptionChange();
// The row at index left the table: rows below it moved up one; its changes are forgotten.
void descriptionRowRemoved(int index);
// Ctrl-Z (redo false) or Ctrl-Y (true): puts the latest change's other text on its row, as an
// edit (settleModified), and moves the change to the other list; returns the row's index, or
// -1 when there is nothing to take back (or bring again). The changes of a group go
// together (DescriptionUndo.swapped counts the rows); the index is the first of them.
int swapRememberedDescription(EntryTable& table, bool redo = false);
