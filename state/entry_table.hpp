// What one pass knows of the current directory: at most 600 rows, the list position and
// the mark for unsaved descriptions.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>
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
    // The line as read and the description it gave, so an untouched entry is written back
    // with its exact bytes.
    Text sourceLine;
    Text sourceDescription;
    bool hasSourceLine = false;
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
    // Lines of the file that name an existing host entry the table has no room for; kept
    // verbatim so a save never drops them.
    std::vector<Text> keptLines;
    // Set by the scan when the directory held more entries than the table takes.
    bool truncated = false;
};

// True when the rows and the list position are inside the table: 0 <= count <= kMaxEntries,
// 0 <= topIndex <= currentIndex < count, or both indexes 0 when the table is empty.
bool positionsInRange(const EntryTable& table);
// The selected entry; the table must hold one (or be empty, which gives the blank row 0).
DirEntry& currentEntry(EntryTable& table);
