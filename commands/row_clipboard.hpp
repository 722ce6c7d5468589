// The one-row clipboard and clearing a description.
#pragma once
#include "state/entry_table.hpp"

void CopyRow(EntryTable& table);
void CutRow(EntryTable& table);
void PasteRow(EntryTable& table);
void DeleteLine(EntryTable& table);
