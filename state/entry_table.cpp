#include "state/entry_table.hpp"

#include <cassert>
#include "host/host_files.hpp"

bool positionsInRange(const EntryTable& table)
{
    if (table.entries.empty()) return table.currentIndex == 0 && table.topIndex == 0;
    return table.topIndex >= 0 && table.topIndex <= table.currentIndex && table.currentIndex < entryCount(table);
}

DirEntry& currentEntry(EntryTable& table)
{
    assert(positionsInRange(table));
    if (table.entries.empty()) {
        static DirEntry blank;
        blank = DirEntry();
        return blank;
    }
    return table.entries[table.currentIndex];
}

std::string_view lineBytes(const EntryTable& table, const DescriptionLine& line)
{
    assert(line.start + line.size + line.endSize <= table.fileBytes.size());
    return std::string_view(table.fileBytes).substr(line.start, line.size);
}

std::string_view lineEnd(const EntryTable& table, const DescriptionLine& line)
{
    assert(line.start + line.size + line.endSize <= table.fileBytes.size());
    return std::string_view(table.fileBytes).substr(line.start + line.size, line.endSize);
}

void markEdited(DirEntry& entry) { entry.edited = true; }

DescriptionLine& sourceLineOf(EntryTable& table, const DirEntry& entry)
{
    assert(entry.sourceLine >= 0 && static_cast<size_t>(entry.sourceLine) < table.lines.size());
    return table.lines[entry.sourceLine];
}

void dropSourceLine(EntryTable& table, const DirEntry& entry)
{
    if (entry.sourceLine >= 0) sourceLineOf(table, entry).dropped = true;
}

void knowEntryDetails(DirEntry& entry)
{
    if (entry.detailsKnown) return;
    const HostFileDetails details = hostFileDetails(unpackUtf8Lossless(entry.name));
    entry.size = details.size;
    entry.attributes = details.attributes;
    entry.fatDate = details.fatDate;
    entry.fatTime = details.fatTime;
    entry.detailsKnown = true;
}

namespace {

Text twoDigits(int value)
{
    Text digits = numberText(value);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), U'0');
    return digits;
}

}  // namespace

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
