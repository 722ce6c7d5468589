/*
 * Keeps two stacks of description changes, undo and redo. A step pops the latest change from one,
 * exchanges its text with the row's present one and pushes it on the other, so the same code
 * serves both directions. Changes find their rows by index, so descriptionRowRemoved has to be
 * told of each row that leaves the table.
 */
#include "state/description_undo.hpp"

#include <algorithm>

DescriptionUndo descriptionUndo;

void rememberDescriptionChange(const EntryTable& table, int index, const Text& before)
{
    std::vector<DescriptionChange>& undo = descriptionUndo.undo;
    if (undo.size() >= kUndoHistoryLimit) undo.erase(undo.begin());
    undo.push_back({index, entryName(table, table.entries[index]), before});
    descriptionUndo.redo.clear();
}

void rememberDescriptionChanges(const EntryTable& table, const std::vector<std::pair<int, Text>>& changes)
{
    std::vector<DescriptionChange>& undo = descriptionUndo.undo;
    // Counted up before use, so the first group is 1 and 0 stays the sign of a change that stands
    // alone.
    const int group = ++descriptionUndo.lastGroup;
    for (const auto& [index, before] : changes) undo.push_back({index, entryName(table, table.entries[index]), before, group});
    while (undo.size() > kUndoHistoryLimit && undo.front().group != group) undo.erase(undo.begin());
    descriptionUndo.redo.clear();
}

void forgetDescriptionChange() { descriptionUndo = DescriptionUndo{}; }

void descriptionRowRemoved(int index)
{
    for (std::vector<DescriptionChange>* list : {&descriptionUndo.undo, &descriptionUndo.redo}) {
        // The removed row's changes go before the indexes shift. With row 4 removed, a change of
        // row 7 becomes one of row 6; shifting first would turn row 5's changes into row 4's and
        // erase them.
        std::erase_if(*list, [index](const DescriptionChange& c) { return c.index == index; });
        for (DescriptionChange& c : *list)
            if (c.index > index) --c.index;
    }
}

namespace {

// One change of the history onto its row; false when the row is no longer the one changed.
bool swapOne(EntryTable& table, std::vector<DescriptionChange>& from, std::vector<DescriptionChange>& to)
{
    DescriptionChange change = from.back();
    from.pop_back();
    const int index = change.index;
    // The change has already left its list, so a stale one is forgotten and cannot block the older
    // ones.
    if (index >= entryCount(table) || entryName(table, table.entries[index]) != change.name) return false;
    DirEntry& entry = table.entries[index];
    const Text now = entryDescription(table, entry);
    editDescription(table, entry, change.other);
    // The text just replaced is what the opposite step puts back.
    change.other = now;
    to.push_back(change);
    return true;
}

}  // namespace

int swapRememberedDescription(EntryTable& table, bool redo)
{
    std::vector<DescriptionChange>& from = redo ? descriptionUndo.redo : descriptionUndo.undo;
    std::vector<DescriptionChange>& to = redo ? descriptionUndo.undo : descriptionUndo.redo;
    descriptionUndo.swapped = 0;
    if (from.empty()) return -1;
    const int group = from.back().group;
    int index = -1;
    do {
        // Read now, because swapOne removes the change from the list.
        const int row = from.back().index;
        // continue goes to the loop's condition: a stale row is passed over and the rest of its
        // group still follows, while a stale change without a group ends the loop with index at
        // -1.
        if (!swapOne(table, from, to)) continue;
        index = index < 0 ? row : std::min(index, row);
        ++descriptionUndo.swapped;
    } while (group != 0 && !from.empty() && from.back().group == group);
    if (index < 0) return -1;
    // One walk of the table for a whole group.
    if (descriptionUndo.swapped == 1) settleModified(table, table.entries[index]);
    else table.modified = changesPending(table) ? 1 : 0;
    return index;
}
