#include "state/description_undo.hpp"

DescriptionUndo descriptionUndo;

void rememberDescriptionChange(const EntryTable& table, int index, const Text& before)
{
    descriptionUndo = {index, entryName(table.entries[index]), before};
}

void forgetDescriptionChange() { descriptionUndo = DescriptionUndo{}; }

void descriptionRowRemoved(int index)
{
    if (descriptionUndo.index == index) forgetDescriptionChange();
    else if (descriptionUndo.index > index) --descriptionUndo.index;
}

int swapRememberedDescription(EntryTable& table)
{
    const int index = descriptionUndo.index;
    if (index < 0) return -1;
    if (index >= entryCount(table) || entryName(table.entries[index]) != descriptionUndo.name) {
        forgetDescriptionChange();
        return -1;
    }
    DirEntry& entry = table.entries[index];
    const Text now = entryDescription(entry);
    editDescription(table, entry, descriptionUndo.other);
    descriptionUndo.other = now;
    settleModified(table, entry);
    return index;
}
