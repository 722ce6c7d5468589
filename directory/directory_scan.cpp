#include "directory/directory_scan.hpp"

#include <utility>
#include "host/host_files.hpp"
#include "state/current_path.hpp"

namespace {

Text twoDigits(int value)
{
    Text digits = numberText(value);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), U'0');
    return digits;
}

bool isListed(const Text& name)
{
    if (name == U".") return false;
    return !(name == U".." && currentDirectory == U"\\");
}

DirEntry entryFrom(const HostFileInfo& info)
{
    DirEntry entry;
    entry.name = info.name;
    entry.size = info.size;
    entry.attributes = info.attributes;
    entry.isDirectory = (info.attributes & FILE_DIRECTORY) ? 1 : 0;
    entry.date = fatDateText(info.fatDate);
    entry.time = fatTimeText(info.fatTime);
    return entry;
}

// The next search result; once the table is full the search counts as ended.
PcError fetchNext(HostSearch& search, HostFileInfo& info, EntryTable& table)
{
    const PcError rc = hostFindNext(search, info);
    if (table.count < kMaxEntries) return rc;
    table.truncated = true;
    return PcError::NoMoreFiles;
}

ScanReport reportOf(ScanOutcome outcome, PcError code, const EntryTable& table)
{
    return ScanReport{outcome, code, table.truncated};
}

// True when row j should come before the current minimum m.
bool sortsBefore(const DirEntry& j, const DirEntry& m)
{
    if (j.isDirectory != m.isDirectory) return j.isDirectory == 1;
    return compareFolded(j.name, m.name) < 0;
}

} // namespace

ScanReport listDirectory(EntryTable& table)
{
    HostSearch search;
    HostFileInfo info;
    PcError rc = hostFindFirst(search, info);
    if (rc != PcError::NoError) return reportOf(ScanOutcome::SearchFailed, rc, table);
    while (rc == PcError::NoError) {
        if (isListed(info.name)) table.entries[table.count++] = entryFrom(info);
        rc = fetchNext(search, info, table);
    }
    hostFindClose(search);
    if (rc != PcError::NoMoreFiles) return reportOf(ScanOutcome::NextFailed, rc, table);
    // The root lists neither "." nor "..": with nothing else it is an empty root, a failed search.
    if (table.count == 0) return reportOf(ScanOutcome::SearchFailed, PcError::NoMoreFiles, table);
    return reportOf(ScanOutcome::Listed, PcError::NoError, table);
}

// A selection sort on purpose: its order among names equal under folding is part of what
// the user sees, and 600 rows are quick.
void orderEntries(EntryTable& table)
{
    for (int i = 0; i < table.count - 1; ++i) {
        int m = i;
        for (int j = i + 1; j < table.count; ++j)
            if (sortsBefore(table.entries[j], table.entries[m])) m = j;
        if (m != i) std::swap(table.entries[i], table.entries[m]);
    }
}

int findEntry(const EntryTable& table, const Text& name)
{
    int folded = -1;
    for (int i = table.count - 1; i >= 0; --i) {
        if (table.entries[i].name == name) return i;
        if (folded < 0 && equalsFolded(table.entries[i].name, name)) folded = i;
    }
    return folded;
}

Text fatDateText(uint16_t fatDate)
{
    const int day = fatDate & 0x1F;
    const int month = (fatDate >> 5) & 0x0F;
    const int years = (fatDate >> 9) & 0x7F;
    return twoDigits(day) + U"." + twoDigits(month) + U"." + twoDigits((years + 80) % 100);
}

Text fatTimeText(uint16_t fatTime)
{
    const int minutes = (fatTime >> 5) & 0x3F;
    const int hours = (fatTime >> 11) & 0x1F;
    return twoDigits(hours) + U":" + twoDigits(minutes);
}
