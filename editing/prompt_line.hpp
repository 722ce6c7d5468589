// A one-line text field on the cursor's row, for the bottom-row questions.
#pragma once
#include "state/entry_table.hpp"

// Edits text in a field from startColumn holding at most limit (<= 254) characters.
// Enter keeps the edited text; Esc leaves it empty. The text cells end at column 77; text
// wider than them scrolls, marked in the cell before startColumn and in column 78, which
// the caller leaves blank.
void promptLine(Text& text, int limit, int startColumn);
// Alt-L: asks for a new maximum description length (20..511).
void promptMaxDescLength(EntryTable& table);
