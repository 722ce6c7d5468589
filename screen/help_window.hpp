// F1: the key summary and the current path in a box over the list.
#pragma once
#include <vector>
#include "state/entry_table.hpp"
#include "text/text.hpp"

// Draws the box, waits for one key (an extended key whole), restores the cursor shape.
// The caller redraws the list.
void showHelpWindow();
// The same, with the encoding the table's description file was read in at the right of the
// path's heading (nothing when there was no file).
void showHelpWindow(const EntryTable& table);
// Those words: "DESCRIPT.ION read as CP1252 ", "... CP1252 (guessed) " for a weak guess.
Text encodingLabelText(const EntryTable& table);
// The 21 box lines of 72 characters.
std::vector<Text> helpWindowLines();
