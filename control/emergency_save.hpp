// What a termination (SIGHUP, SIGTERM, SIGINT, the terminal gone) does with descriptions
// that were not saved, and what the next start in that directory offers to do with them.
#pragma once
#include <string>
#include "state/entry_table.hpp"

// Beside DESCRIPT.ION, in its format, when autosave is off: the user's file is not touched.
inline const Text kUnsavedFileName = U"DESCRIPT.ION.unsaved";

// The table of the pass in progress; nullptr between passes. Set by the pass cycle.
void setLiveTable(EntryTable* table);
// The row editor's own copy of the description it edits (nullptr when none), so that the
// keys typed since its last write-back are kept as well.
void setLiveEdit(int index, const Text* text);

enum class EmergencyOutcome { NothingToSave, Saved, ParkedBeside, ParkedInStateDirectory, Failed };
// Why DESCRIPT.ION.unsaved beside DESCRIPT.ION was not written.
enum class BesideRefusal { None, Link, NotRegular, OtherOwner, NotWritable };
struct EmergencyResult {
    EmergencyOutcome outcome = EmergencyOutcome::NothingToSave;
    std::string writtenTo;                       // host path of the parked file
    BesideRefusal beside = BesideRefusal::None;
};
// With changes in the live table: the save the guard would make (autosave on, and a
// DESCRIPT.ION that was read or is new) or the same bytes parked: DESCRIPT.ION.unsaved here,
// else the directory's file in the state directory. Waits for no key and shows nothing.
EmergencyResult saveForTermination();
// The line for the real terminal after it is restored ("" when nothing needs saying).
std::string terminationNotice(const EmergencyResult& result);

// Called after the first drawList of a pass, once per directory and run: for each parked
// file of this directory (DESCRIPT.ION.unsaved, then the state directory's) asks on the
// bottom row whether to take its descriptions. Y makes them edits of their entries and marks
// the table modified; N leaves everything as it is.
void offerParkedDescriptions(EntryTable& table);
// After each command: once the table is saved, the parked files it took are removed.
void removeParkedFilesOnceSaved(const EntryTable& table);
