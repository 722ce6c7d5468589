// Reading DESCRIPT.ION into the table.
#pragma once
#include "state/entry_table.hpp"

// Finds the description file of the current directory (exact "DESCRIPT.ION" first, else the
// one entry whose folded name equals it), detects its encoding, and attaches every line's
// description to its entry. Writes "No DESCRIPT.ION file found\n" when there is none, and the
// over-long warning (waiting for a key) for each description of 512 characters or more that
// belongs to an entry. Lines naming existing entries that the cut table lacks go to keptLines.
// A file that exists but cannot be read is not parsed and not reported here: it sets
// descriptionFileUnreadable and descriptionReadReason for the list screen to report.
void readDescriptionFile(EntryTable& table);
// Once the list is up: for a description file that could not be read, the error naming it and
// the reason on the bottom row in the warning colour until a key. Nothing otherwise.
void announceUnreadableDescriptionFile(EntryTable& table);
// Attaches the lines of description-file bytes (in whichever encoding they are) to the entries
// they name, matched as readDescriptionFile matches; lines naming no entry are left out.
void attachDescriptionBytes(EntryTable& table, std::string_view bytes);

// The name part of a line: inside the leading double quotes, else up to the first blank.
// ok is false for a quoted name without its closing quote or a bare name without a blank.
Text lineName(const Text& line, bool& ok);
// The description part: after the name and any blanks, up to the first U+0004 (the start of
// other programs' data), not cut.
Text lineDescription(const Text& line);
// From the first U+0004 after the name on (empty when none): names may hold one.
Text lineExtension(const Text& line);
// Replaces the description of row index by text.
void attachDescription(EntryTable& table, int index, const Text& text);
