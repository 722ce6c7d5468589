#include "directory/description_merge.hpp"

#include <memory>
#include "host/host_file_identity.hpp"
#include "host/host_file_stream.hpp"

namespace {


// This session's text wins over the file's new one, which becomes the row's read text; the
// other program's data after 0x04 wins where its line has some.
void keepEdit(EntryTable& merged, DirEntry& entry, const EntryTable& table, const DirEntry& edited)
{
    editDescription(merged, entry, entryDescription(table, edited));
    if (entry.sourceLine < 0) setPackedTexts(merged, entry, packedDescription(merged, entry), packedExtension(table, edited));
}

}  // namespace

FileChange descriptionFileChange(const EntryTable& table)
{
    if (table.descriptionFileUnreadable) return FileChange::None;
    const FileIdentity now = hostFileIdentity(table.directory, table.descriptionFileName);
    const FileIdentity& read = table.descriptionFileIdentity;
    if (now == read) return FileChange::None;
    if (!read.present) return FileChange::Appeared;
    return now.present ? FileChange::Changed : FileChange::Vanished;
}

DescriptionLoad mergeDescriptionFile(EntryTable& table)
{
    // Read into a copy, so a file that cannot be read costs no description. The copy keeps
    // the lines of entries deleted here: the read leaves out a line that reads the same.
    auto merged = std::make_unique<EntryTable>(table);
    // The listing stays; what the old file said goes, so the new read alone decides it.
    clearRowTexts(*merged);
    forgetReadTexts(*merged);
    for (DirEntry& entry : merged->entries) entry.sourceLine = -1;
    const DescriptionLoad load = loadDescriptionFile(*merged);
    if (load.file == ReadStatus::Unreadable) {
        table.descriptionFileUnreadable = true;
        table.descriptionReadReason = merged->descriptionReadReason;
        return load;
    }
    // Only a net change is an edit: a row typed back to its text takes the file's new one.
    for (int i = 0; i < entryCount(table); ++i)
        if (isEdited(table, table.entries[i])) keepEdit(*merged, merged->entries[i], table, table.entries[i]);
    table = std::move(*merged);
    return load;
}

void rememberDescriptionFile(EntryTable& table)
{
    table.descriptionFileIdentity = hostFileIdentity(table.directory, table.descriptionFileName);
}

void holdDescriptionFileBytes(EntryTable& table)
{
    constexpr uint64_t kHeldBytes = uint64_t(64) << 20;
    if (table.fileBytesHeld || !table.linesFileIdentity.present) return;
    HostOpenRead file = hostOpenForReading(table.directory, table.descriptionFileName);
    std::string bytes;
    const bool same = file.status == ReadStatus::Read && file.identity == table.linesFileIdentity &&
                      file.source.size <= kHeldBytes;
    if (same && readAt(file.source, 0, static_cast<size_t>(file.source.size), bytes) && bytes.size() == file.source.size) {
        table.heldFileBytes = std::move(bytes);
        table.fileBytesHeld = true;
    }
    hostCloseSource(file.source);
}

void releaseDescriptionFileBytes(EntryTable& table)
{
    table.heldFileBytes.clear();
    table.fileBytesHeld = false;
}
