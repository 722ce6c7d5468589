// The one screen: top bar, one row per entry, status line; moving the selection.
#pragma once
#include "state/entry_table.hpp"

// Rows shown between the bars: screenRows - 2.
int listRows();
// The screen row of the selected entry: 1 for the first row below the top bar.
int selectedScreenRow(const EntryTable& table);
// Redraws the whole screen; the cursor ends at column 23 of the selected row.
void drawList(EntryTable& table);
// Draws the entry on the cursor's row from column 0 and puts the cursor on the next row.
void drawEntryRow(EntryTable& table, int index);
void drawStatusLine(EntryTable& table);
// column -1: no column counter (but 1 in Editor mode); else the 1-based column shown.
void drawTopBar(EntryTable& table, int column);
// Moves the selection by step (clamped), scrolling one line at the window's edge. The
// selection may start one past the last entry (that entry was just removed).
void moveSelection(EntryTable& table, int step);
// After the grid took a new size: screenRows follows it, the window is moved so the selection
// stays on screen, and rows 0..screenRows-2 are redrawn; the bottom row is left as it is.
void redrawAfterResize(EntryTable& table);

// The formatted texts, exactly rowLayout.width columns each (80 unless the wide layout is on).
// attributeText, when not empty, stands in the description field after kAttributeMark (an
// entry without a description that /X shows the user.xdg.comment of).
Text formatEntryRow(const EntryTable& table, const DirEntry& entry, const Text& attributeText = {});
// The CP437 glyph before an attribute text: the bullet.
constexpr unsigned char kAttributeMark = 0x07;
// The mark and the text, its line breaks as the list draws them.
Text attributeFieldText(const Text& attributeText);
Text formatStatusLine(const EntryTable& table, const DirEntry& entry);
Text formatTopBar(const EntryTable& table, int column);
// The counter of columns 58-73: "Entry %3d of %3d" up to 999 entries, then "Entry n/m" while
// that fits the 16 columns, else "n/m"; right-aligned, so nothing else in the bar moves. Where
// even "n/m" does not fit (eight digits each) the current number alone.
Text formatEntryCounter(long long current, long long count);
// The size column: "%8d", or scaled with K/M/G/T from 100,000,000 bytes on.
Text formatSize(uint64_t size);
