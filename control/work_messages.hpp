// What the bottom row says of long work: its progress while it runs, the sort after a long
// scan, and a list that Esc left incomplete.
#pragma once
#include <cstdint>
#include "state/long_work.hpp"
#include "text/text.hpp"

// "1,234,567": the digits in groups of three.
Text groupedNumber(uint64_t value);
// The share of a read that is done, 0 to 100, rounded down; 0 when the total is not known.
int percentDone(const WorkProgress& progress);
// The progress row, 80 columns: the entries listed so far, or a bar and the percentage of
// the bytes read, with the key that stops the work.
Text progressRowText(const WorkProgress& progress);
// The row while a long scan's entries are sorted, 80 columns.
Text sortingRowText(int count);
// Writes the text over the bottom row in ColorSet.bottomRow and presents the screen; the
// cursor (the teletype's position) does not move.
void showProgressRow(const Text& text);
// The bottom-row messages after Esc, waiting for a key (79 columns, blank-padded).
Text listingStoppedText(int count);
Text readingStoppedText(const Text& fileName, int percent);
