/*
 * Fills an entry table from a host directory search, one row per listed name, and finds a row by
 * name with a pass over the rows. In listDirectory a name goes through isListed, addEntry and
 * fillFrom, and then the watcher may end the loop. The table has to come in empty, because its row
 * count paces the watcher and tells an empty root.
 */
#include "directory/directory_scan.hpp"

#include <utility>
#include "host/host_search.hpp"
#include "state/current_path.hpp"
#include "state/long_work.hpp"

namespace {

constexpr size_t kEntriesPerProgress = 4096;

bool isListed(std::string_view name)
{
    if (name == ".") return false;
    return !(name == ".." && currentDirectory == U"\\");
}

void fillFrom(DirEntry& entry, const HostListedName& listed)
{
    entry.isDirectory = listed.isDirectory ? 1 : 0;
    entry.detailsKnown = listed.detailsKnown;
    if (listed.detailsKnown) {
        entry.size = listed.details.size;
        entry.attributes = listed.details.attributes;
        entry.fatDate = listed.details.fatDate;
        entry.fatTime = listed.details.fatTime;
    }
}

ScanReport reportOf(ScanOutcome outcome, PcError code, const EntryTable& table)
{
    return ScanReport{outcome, code, table.truncated};
}

bool watcherLetsGoOn(const EntryTable& table, LongWorkWatcher watcher)
{
    // The row was added before this test, so the count is at least 1: the watcher is first asked
    // at row 4096, then at 8192.
    if (table.entries.size() % kEntriesPerProgress != 0) return true;
    return longWorkGoesOn(watcher, WorkProgress{WorkProgress::Kind::Scan, table.entries.size(), 0});
}

} // namespace

ScanReport listDirectory(EntryTable& table, LongWorkWatcher watcher)
{
    HostSearch search;
    HostListedName listed;
    PcError rc = hostListFirst(search, listed, table.directory);
    if (rc != PcError::NoError) return reportOf(ScanOutcome::SearchFailed, rc, table);
    while (rc == PcError::NoError) {
        if (isListed(listed.bytes)) {
            fillFrom(addEntry(table, packUtf8Lossless(listed.bytes)), listed);
            if (!watcherLetsGoOn(table, watcher)) {
                // The row just added stays. rc is still NoError here, so this mark is what keeps
                // the stop from being reported as NextFailed below.
                table.truncated = true;
                break;
            }
        }
        rc = hostListNext(search, listed);
    }
    hostFindClose(search);
    if (table.truncated) return reportOf(ScanOutcome::Listed, PcError::NoError, table);
    if (rc != PcError::NoMoreFiles) return reportOf(ScanOutcome::NextFailed, rc, table);
    // The root lists neither "." nor "..": with nothing else it is an empty root, a failed search.
    if (table.entries.empty()) return reportOf(ScanOutcome::SearchFailed, PcError::NoMoreFiles, table);
    return reportOf(ScanOutcome::Listed, PcError::NoError, table);
}

int findEntry(const EntryTable& table, const Text& name)
{
    const PackedText packed = packText(name);
    int folded = -1;
    // Going backwards makes the first folded match the last such row. An exact match further up
    // still wins: with rows "README" and "readme", "README" passes over the second and returns the
    // first.
    for (int i = entryCount(table) - 1; i >= 0; --i) {
        const std::string_view name = packedName(table, table.entries[i]);
        if (name == packed) return i;
        if (folded < 0 && equalsFoldedPacked(name, packed)) folded = i;
    }
    return folded;
}
