// Editing the current description in place; every other key becomes a command code.
#pragma once
#include "editing/command_code.hpp"
#include "state/entry_table.hpp"

// Where a click sent the selection (CommandCode::PointRow): the entry, and the position in its
// description to start editing at; -1 when the click was outside the description field.
struct PointedRow {
    int index = 0;
    int textPos = -1;
};
extern PointedRow pointedRow;

// Edits the current entry's description until a key yields a command; writes the text back
// (trailing blanks removed) on every return. editColumn carries the cursor between rows.
// While it edits it owns the screen over the list (console/screen_owners.hpp): a resize
// repaints its field, a termination keeps what was typed.
CommandCode editCurrentRow(EntryTable& table, int& editColumn);
