#include "directory/description_merge.hpp"

#include <memory>
#include <set>
#include "host/host_file_identity.hpp"

namespace {

// The listing stays; what the old file said goes, so the new read alone decides it.
void forgetDescription(DirEntry& entry)
{
    entry.description.clear();
    entry.extension.clear();
    entry.sourceLine = -1;
    entry.edited = false;
}

// This session's text wins; the other program's data after 0x04 wins where its line has some.
void keepEdit(DirEntry& merged, const DirEntry& edited)
{
    merged.description = edited.description;
    if (merged.sourceLine < 0) merged.extension = edited.extension;
    merged.edited = true;
}

// A line that read the same before names an entry deleted here: it stays out.
void dropDeletedLines(EntryTable& merged, const EntryTable& old)
{
    std::set<std::string> dropped;
    for (const DescriptionLine& line : old.lines)
        if (line.dropped) dropped.insert(std::string(lineBytes(old, line)));
    if (dropped.empty()) return;
    for (DescriptionLine& line : merged.lines)
        if (dropped.count(std::string(lineBytes(merged, line))) > 0) line.dropped = true;
}

}  // namespace

FileChange descriptionFileChange(const EntryTable& table)
{
    if (table.descriptionFileUnreadable) return FileChange::None;
    const FileIdentity now = hostFileIdentity(table.descriptionFileName);
    const FileIdentity& read = table.descriptionFileIdentity;
    if (now == read) return FileChange::None;
    if (!read.present) return FileChange::Appeared;
    return now.present ? FileChange::Changed : FileChange::Vanished;
}

DescriptionLoad mergeDescriptionFile(EntryTable& table)
{
    // Read into a copy, so a file that cannot be read costs no description.
    auto merged = std::make_unique<EntryTable>(table);
    for (DirEntry& entry : merged->entries) forgetDescription(entry);
    const DescriptionLoad load = loadDescriptionFile(*merged);
    if (load.file == ReadStatus::Unreadable) {
        table.descriptionFileUnreadable = true;
        table.descriptionReadReason = merged->descriptionReadReason;
        return load;
    }
    for (int i = 0; i < entryCount(table); ++i)
        if (table.entries[i].edited) keepEdit(merged->entries[i], table.entries[i]);
    dropDeletedLines(*merged, table);
    table = std::move(*merged);
    return load;
}

void rememberDescriptionFile(EntryTable& table)
{
    table.descriptionFileIdentity = hostFileIdentity(table.descriptionFileName);
}
