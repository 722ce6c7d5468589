// A pass's table as the user watches it being made: the scan, the sort's progress and the
// description file's read, told in plain lines on the teletype before the list is up.
#pragma once
#include "host/pc_error.hpp"
#include "state/entry_table.hpp"

// Fills an empty table from the current directory, then sorts it. A full table is told in
// three lines and a key is awaited. Returns NoError, or the search's code after its message
// was written (the caller ends the program with exit code 1).
PcError scanDirectory(EntryTable& table);
// orderEntries after "Sorting N Files:", with one dot for each pass of the selection sort.
void sortEntries(EntryTable& table);
// loadDescriptionFile, then "No DESCRIPT.ION file found\n" when there is none, or the
// over-long warning (waiting for a key) for each description that was cut.
void readDescriptionFile(EntryTable& table);
