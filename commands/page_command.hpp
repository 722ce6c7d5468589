// Alt-T: the code page DESCRIPT.ION is read in, chosen on the bottom row.
#pragma once
#include <vector>
#include "state/entry_table.hpp"

// A row of the legacy pages on the bottom row (Left/Right, Enter, Esc), the one the file is
// read in highlighted. Enter keeps the choice for the directory and reads the file's lines
// again in that page (rows edited in this session keep their text) and redraws; no byte of
// the file changes before a save. Esc leaves everything as it was.
void choosePageCommand(EntryTable& table);
// The bottom row's text for the pages, and the column where each page's label starts.
Text pageRowText(std::vector<int>* columns = nullptr);
