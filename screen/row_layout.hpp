// Where the fields of a list row lie: the 80-column layout, or with the wide layout on a wider
// grid a name column that shows names whole up to a third of the width, the description field
// taking the rest, the bars and the status line spanning the width.
#pragma once
#include "state/entry_table.hpp"

struct RowLayout {
    int width = 80;              // columns of every row, the bars and the status line
    int nameColumns = 12;
    int descriptionColumn = 23;  // the first text cell of the description field
    int descriptionCells = 55;   // its text cells; a marker cell and a blank follow them
};
extern RowLayout rowLayout;

// Lays out the rows for the table's names on the grid as it is now: the 80-column layout
// unless ProgramSettings.wideLayout is on and the grid is wider. Measures every name.
void layOutRows(const EntryTable& table);
