// F1: the key summary and the current path in a box over the list, and a second page of the
// keys the first leaves out.
#pragma once
#include <vector>
#include "state/entry_table.hpp"
#include "text/text.hpp"

// Draws the box and waits for a key or a click, which closes it, and restores the cursor
// shape; the caller redraws the list. With furtherKeys (one text for each key cell of the
// second page) the bottom row says so: PgDn shows that page, PgUp the first again.
void showHelpWindow(const std::vector<Text>& furtherKeys = {});
// The same, with the encoding the table's description file was read in at the right of the
// path's heading (nothing when there was no file).
void showHelpWindow(const EntryTable& table, const std::vector<Text>& furtherKeys = {});
// Those words: "DESCRIPT.ION read as CP1252 ", "... CP1252 (guessed) " for a weak guess.
Text encodingLabelText(const EntryTable& table);
// The 21 box lines of 72 characters.
std::vector<Text> helpWindowLines();
// The second page: the first page's lines with the texts in its key cells, the first half
// (rounded down) down the left column, the rest down the right; at most 24, cut to the cells.
std::vector<Text> furtherKeysLines(const std::vector<Text>& keys);
