// What a termination (SIGHUP, SIGTERM, SIGINT, the terminal gone) does with descriptions
// that were not saved, and the note about them at the next start in that directory.
#pragma once
#include <string>
#include "directory/entry_table.hpp"

// Beside DESCRIPT.ION, in its format, when autosave is off: the user's file is not touched.
inline const Text kUnsavedFileName = U"DESCRIPT.ION.unsaved";

// The table of the pass in progress; nullptr between passes. Set by the pass cycle.
void setLiveTable(EntryTable* table);
// The row editor's own copy of the description it edits (nullptr when none), so that the
// keys typed since its last write-back are kept as well.
void setLiveEdit(int index, const Text* text);

enum class EmergencyOutcome { NothingToSave, Saved, WroteUnsavedFile, Failed };
// With changes in the live table: the save the guard would make (autosave on) or the same
// bytes to DESCRIPT.ION.unsaved (autosave off). Waits for no key and shows nothing.
EmergencyOutcome saveForTermination();
// The line for the real terminal after it is restored ("" when nothing needs saying).
std::string terminationNotice(EmergencyOutcome outcome);

// Called after the first drawList of a pass: when DESCRIPT.ION.unsaved exists here, says so
// on the bottom row (once per directory and run), awaits a key and restores the status line.
void announceUnsavedFile(EntryTable& table);
