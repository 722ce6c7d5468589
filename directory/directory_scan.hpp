// Filling the entry table from the current directory, ordering it, and looking names up in it.
#pragma once
#include "directory/entry_order.hpp"
#include "host/pc_error.hpp"
#include "state/entry_table.hpp"
#include "state/long_work.hpp"

enum class ScanOutcome {
    Listed,         // the table holds the directory's entries
    SearchFailed,   // the search could not start, or an empty root left nothing to list
    NextFailed,     // the search broke off after its first entry
};
struct ScanReport {
    ScanOutcome outcome = ScanOutcome::Listed;
    PcError code = PcError::NoError;   // the search's code when it failed
    bool stopped = false;              // the watcher stopped it before the directory's end
};
// Fills an empty table from the current directory, in the search's order; says nothing.
// Names and which are directories come from the listing; the other details of most rows are
// left to knowEntryDetails. Asks the watcher every 4096 entries: told to stop, it keeps
// what it has, marks the table truncated and reports Listed and stopped.
ScanReport listDirectory(EntryTable& table, LongWorkWatcher watcher = nullptr);
// Index of the row whose name equals name exactly; failing that, the last row whose name
// equals it with A-Z folded; -1 when none.
int findEntry(const EntryTable& table, const Text& name);

