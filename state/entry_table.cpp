#include "state/entry_table.hpp"

#include <cassert>

bool positionsInRange(const EntryTable& table)
{
    if (table.count < 0 || table.count > kMaxEntries) return false;
    if (table.count == 0) return table.currentIndex == 0 && table.topIndex == 0;
    return table.topIndex >= 0 && table.topIndex <= table.currentIndex && table.currentIndex < table.count;
}

DirEntry& currentEntry(EntryTable& table)
{
    assert(positionsInRange(table));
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
