#include "directory/directory_scan.hpp"

#include <utility>
#include "host/host_files.hpp"
#include "state/current_path.hpp"

namespace {

bool isListed(const Text& name)
{
    if (name == U".") return false;
    return !(name == U".." && currentDirectory == U"\\");
}

DirEntry entryFrom(const HostFileInfo& info)
{
    DirEntry entry;
    setEntryName(entry, info.name);
    entry.size = info.size;
    entry.attributes = info.attributes;
    entry.isDirectory = (info.attributes & FILE_DIRECTORY) ? 1 : 0;
    entry.fatDate = info.fatDate;
    entry.fatTime = info.fatTime;
    return entry;
}

ScanReport reportOf(ScanOutcome outcome, PcError code, const EntryTable& table)
{
    return ScanReport{outcome, code, table.truncated};
}

// True when row j should come before the current minimum m.
bool sortsBefore(const DirEntry& j, const DirEntry& m)
{
    if (j.isDirectory != m.isDirectory) return j.isDirectory == 1;
    return compareFoldedPacked(j.name, m.name) < 0;
}

} // namespace

ScanReport listDirectory(EntryTable& table)
{
    HostSearch search;
    HostFileInfo info;
    PcError rc = hostFindFirst(search, info);
    if (rc != PcError::NoError) return reportOf(ScanOutcome::SearchFailed, rc, table);
    while (rc == PcError::NoError) {
        if (isListed(info.name)) table.entries.push_back(entryFrom(info));
        rc = hostFindNext(search, info);
    }
    hostFindClose(search);
    if (rc != PcError::NoMoreFiles) return reportOf(ScanOutcome::NextFailed, rc, table);
    // The root lists neither "." nor "..": with nothing else it is an empty root, a failed search.
    if (table.entries.empty()) return reportOf(ScanOutcome::SearchFailed, PcError::NoMoreFiles, table);
    return reportOf(ScanOutcome::Listed, PcError::NoError, table);
}

// A selection sort on purpose: its order among names equal under folding is part of what
// the user sees, and 600 rows are quick.
void orderEntries(EntryTable& table)
{
    const int count = entryCount(table);
    for (int i = 0; i < count - 1; ++i) {
        int m = i;
        for (int j = i + 1; j < count; ++j)
            if (sortsBefore(table.entries[j], table.entries[m])) m = j;
        if (m != i) std::swap(table.entries[i], table.entries[m]);
    }
}

int findEntry(const EntryTable& table, const Text& name)
{
    const PackedText packed = packText(name);
    int folded = -1;
    for (int i = entryCount(table) - 1; i >= 0; --i) {
        if (table.entries[i].name == packed) return i;
        if (folded < 0 && equalsFoldedPacked(table.entries[i].name, packed)) folded = i;
    }
    return folded;
}
