// What one pass knows of the current directory: at most 600 rows, the list position and
// the mark for unsaved descriptions.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include "host/host_file_identity.hpp"
#include "state/description_limits.hpp"
#include "text/text.hpp"
#include "text/text_encoding.hpp"

constexpr int kMaxEntries = 600;

struct DirEntry {
    Text name;                  // as the file system reports it
    Text description;           // empty counts as none; at most kMaxDescription characters
    int isDirectory = 0;
    uint64_t size = 0;
    uint16_t attributes = 0;
    Text date;                  // "dd.mm.yy"
    Text time;                  // "hh:mm"
    // Other programs' data after the description (from the first U+0004 on); written back
    // after the description, never shown or edited.
    Text extension;
    // The line of the description file this entry was read from (an index into
    // EntryTable.lines, -1 for none): an untouched entry is written back with its bytes.
    int sourceLine = -1;
    // A key changed the description: only then is its line rewritten.
    bool edited = false;
};

// One line of the description file: where its bytes lie in EntryTable.fileBytes, so a file
// of a million lines costs little more than its bytes.
struct DescriptionLine {
    size_t start = 0;       // its first byte in fileBytes
    size_t size = 0;        // its bytes, without its end
    uint8_t endSize = 0;    // the end right after them: CR LF, LF, CR or none (in UTF-16, code units)
    bool dropped = false;   // the entry it described was deleted: not written back
};

struct EntryTable {
    std::array<DirEntry, kMaxEntries> entries;
    int count = 0;
    int topIndex = 0;
    int currentIndex = 0;
    int modified = 0;

    // Where the descriptions came from, for writing them back.
    Text descriptionFileName = U"DESCRIPT.ION";   // the name found on disk, any case
    FileEncoding descriptionEncoding = FileEncoding::Ascii;
    bool descriptionFileExisted = false;
    // The file is there but could not be read: a save must not replace what nobody has seen.
    bool descriptionFileUnreadable = false;
    Text descriptionReadReason;                    // why, in words ("permission denied")
    // The file as it was read (absent when there was none), so a save notices another
    // program's change; after a save, the file as written.
    FileIdentity descriptionFileIdentity;
    // The file's bytes as read (after a save, as written), and every line of it in order:
    // those no edit touched are written back as they are.
    std::string fileBytes;
    std::vector<DescriptionLine> lines;
    // The file's trailing end-of-file mark (0x1A, in UTF-16 its code unit), kept at the end.
    std::string endOfFileMark;
    // Set by the scan when the directory held more entries than the table takes.
    bool truncated = false;
};

// True when the rows and the list position are inside the table: 0 <= count <= kMaxEntries,
// 0 <= topIndex <= currentIndex < count, or both indexes 0 when the table is empty.
bool positionsInRange(const EntryTable& table);
// A line's bytes without its end, and its end (in the file's encoding).
std::string_view lineBytes(const EntryTable& table, const DescriptionLine& line);
std::string_view lineEnd(const EntryTable& table, const DescriptionLine& line);
// Marks the entry's description as changed by a key (its line is rewritten at the next save).
void markEdited(DirEntry& entry);
// The line entry was read from; the entry must have one.
DescriptionLine& sourceLineOf(EntryTable& table, const DirEntry& entry);
// Drops the line of a deleted entry from the next save (no-op for an entry without one).
void dropSourceLine(EntryTable& table, const DirEntry& entry);

// The selected entry; the table must hold one (or be empty, which gives the blank row 0).
DirEntry& currentEntry(EntryTable& table);
