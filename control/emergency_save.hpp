// What a termination (a signal, the terminal gone) does with descriptions that were not
// saved: saved with autosave, else parked where nobody else can plant a name.
#pragma once
#include <string>
#include "state/entry_table.hpp"
#include "state/unsaved_file_name.hpp"

// The table of the pass in progress; nullptr between passes. Set by the pass cycle.
void setLiveTable(EntryTable* table);

enum class EmergencyOutcome { NothingToSave, Saved, ParkedBeside, ParkedInStateDirectory, ParkedInTemporaryFolder, Failed };
// Why DESCRIPT.ION.unsaved beside DESCRIPT.ION was not written.
enum class BesideRefusal { None, Link, NotRegular, OtherOwner, NotWritable };
struct EmergencyResult {
    EmergencyOutcome outcome = EmergencyOutcome::NothingToSave;
    std::string writtenTo;                       // host path of the parked file
    BesideRefusal beside = BesideRefusal::None;
    std::string stateReason;                     // why the state directory was not used ("" when it was)
};
// With changes in the live table: the save the guard would make (autosave on, and a
// DESCRIPT.ION that was read or is new), else the edited rows parked: DESCRIPT.ION.unsaved
// here, else the directory's file in the state directory, else a new private folder in
// $TMPDIR or /tmp. Waits for no key and shows nothing.
EmergencyResult saveForTermination();
// The line for the real terminal after it is restored ("" when nothing needs saying).
std::string terminationNotice(const EmergencyResult& result);
