// A pass's table as the user watches it being made: the scan, the sort's progress and the
// description file's read, told in plain lines on the teletype before the list is up.
#pragma once
#include "host/pc_error.hpp"
#include "state/entry_table.hpp"

// Fills an empty table from the current directory, then sorts it; the scan is watched (its
// progress after half a second, Esc stops it). Returns NoError, or the search's code after
// its message was written (the caller ends the program with exit code 1).
PcError scanDirectory(EntryTable& table);
// orderEntries after "Sorting N Files:", with one dot for each pass of the selection sort;
// after a scan that showed its progress, or with more dots than the screen holds below the
// cursor, "Sorting N entries" on the bottom row instead.
void sortEntries(EntryTable& table, bool progressShown = false);
// loadDescriptionFile, watched as the scan is, then "No DESCRIPT.ION file found\n" when there
// is none, or the over-long warning (waiting for a key) for each description that was cut.
void readDescriptionFile(EntryTable& table);
// Once the table is made: when Esc stopped its scan or its read, the list as it is and, on the
// bottom row in the warning colour, what is missing, until a key for each.
void announceStoppedWork(EntryTable& table);
