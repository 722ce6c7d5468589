#include "state/description_undo.hpp"

#include <algorithm>

DescriptionUndo descriptionUndo;

void rememberDescriptionChange(const EntryTable& table, int index, const Text& before)
{
    std::vector<DescriptionChange>& undo = descriptionUndo.undo;
    if (undo.size() >= kUndoHistoryLimit) undo.erase(undo.begin());
    undo.push_back({index, entryName(table.entries[index]), before});
    descriptionUndo.redo.clear();
}

void forgetDescriptionChange() { descriptionUndo = DescriptionUndo{}; }

void descriptionRowRemoved(int index)
{
    for (std::vector<DescriptionChange>* list : {&descriptionUndo.undo, &descriptionUndo.redo}) {
        std::erase_if(*list, [index](const DescriptionChange& c) { return c.index == index; });
        for (DescriptionChange& c : *list)
            if (c.index > index) --c.index;
    }
}

int swapRememberedDescription(EntryTable& table, bool redo)
{
    std::vector<DescriptionChange>& from = redo ? descriptionUndo.redo : descriptionUndo.undo;
    std::vector<DescriptionChange>& to = redo ? descriptionUndo.undo : descriptionUndo.redo;
    if (from.empty()) return -1;
    DescriptionChange change = from.back();
    from.pop_back();
    const int index = change.index;
    if (index >= entryCount(table) || entryName(table.entries[index]) != change.name) return -1;
    DirEntry& entry = table.entries[index];
    const Text now = entryDescription(entry);
    editDescription(table, entry, change.other);
    change.other = now;
    to.push_back(change);
    settleModified(table, entry);
    return index;
}
