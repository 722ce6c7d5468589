// Saving the table's descriptions to DESCRIPT.ION.
#pragma once
#include "host/host_files.hpp"
#include "state/entry_table.hpp"

// What a save did.
struct DescriptionSave {
    SaveOutcome outcome = SaveOutcome::Saved;
    int namesSkipped = 0;   // described entries whose names a line cannot carry; not written
};
// Writes every non-empty description (trailing blanks removed in the table) as one line,
// keeps lines of existing entries the table could not hold, removes the file when there is
// nothing to write, and writes the file's own encoding back. table.modified is 0 after a
// success, 1 after a failure. Says nothing.
// A file that could not be read is never replaced or removed: OpenFailed instead.
DescriptionSave saveDescriptions(EntryTable& table);
// False when the description file existed but could not be read: whatever replaced it would
// drop descriptions nobody has seen. Every save of the table asks this first.
bool descriptionFileReplaceable(const EntryTable& table);
// Clears read-only on the existing file (hidden has no meaning here).
void unprotectDescriptionFile(const EntryTable& table);
// Sets the hidden attribute: a no-op on this host.
void hideDescriptionFile(const EntryTable& table);

// The bytes a save would write (without touching the disk); empty when no line would be
// written. namesSkipped counts described entries whose names a line cannot carry (a line
// break, or a double quote that would end or open the quoted name early).
std::string descriptionFileBytes(EntryTable& table, int& namesSkipped);
// One line for an entry (name quoted when it holds a blank, one blank, description, extension).
Text descriptionLine(const DirEntry& entry);
