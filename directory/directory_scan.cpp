#include "directory/directory_scan.hpp"

#include <utility>
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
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

void writeFlushed(const Text& text)
{
    ttyWrite(text);
    ttyFlush();
}

void reportTableFull()
{
    ttyWrite(U"ERROR : Maximum number of Entries per directory reached.\n");
    ttyWrite(U"        You will now edit only the first " + padNumber(kMaxEntries, 4) + U" Entries.\n");
    writeFlushed(U"        <Hit a key>\n");
    waitForAnyKey();
}

// The next search result, or ERROR_NO_MORE_FILES once the table is full (told to the user).
int fetchNext(HostSearch& search, HostFileInfo& info, EntryTable& table)
{
    const int rc = hostFindNext(search, info);
    if (table.count < kMaxEntries) return rc;
    table.truncated = true;
    reportTableFull();
    return ERROR_NO_MORE_FILES;
}

// True when row j should come before the current minimum m.
bool sortsBefore(const DirEntry& j, const DirEntry& m)
{
    if (j.isDirectory != m.isDirectory) return j.isDirectory == 1;
    return compareFolded(j.name, m.name) < 0;
}

} // namespace

int scanDirectory(EntryTable& table)
{
    HostSearch search;
    HostFileInfo info;
    int rc = hostFindFirst(search, info);
    if (rc != NO_ERROR) {
        writeFlushed(searchFailedText(rc) + U"\n");
        return rc;
    }
    while (rc == NO_ERROR) {
        if (isListed(info.name)) table.entries[table.count++] = entryFrom(info);
        rc = fetchNext(search, info, table);
    }
    hostFindClose(search);
    if (rc != ERROR_NO_MORE_FILES) {
        writeFlushed(U"DosFindNext error: return code = " + numberText(rc));
        return rc;
    }
    // The root lists neither "." nor "..": with nothing else it is an empty root, a failed search.
    if (table.count == 0) {
        writeFlushed(searchFailedText(ERROR_NO_MORE_FILES) + U"\n");
        return ERROR_NO_MORE_FILES;
    }
    sortEntries(table);
    return NO_ERROR;
}

// A selection sort on purpose: its order among names equal under folding is part of what
// the user sees, and 600 rows are quick. Dots go to the grid; presenting 599 times would not.
void sortEntries(EntryTable& table)
{
    writeFlushed(U"Sorting " + numberText(table.count) + U" Files:");
    for (int i = 0; i < table.count - 1; ++i) {
        ttyWrite(U".");
        int m = i;
        for (int j = i + 1; j < table.count; ++j)
            if (sortsBefore(table.entries[j], table.entries[m])) m = j;
        if (m != i) std::swap(table.entries[i], table.entries[m]);
    }
    ttyFlush();
}

Text searchFailedText(int code)
{
    return U"No Files found. (Errorcode:" + numberText(code) + U")";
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
