// What one pass knows of the current directory: its rows, the list position and the mark for
// unsaved descriptions. A row holds its texts packed; they are unpacked where shown, searched
// or edited, so a directory of a million entries costs little more than its names.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>
#include "host/host_content_digest.hpp"
#include "host/host_directory.hpp"
#include "host/host_file_identity.hpp"
#include "state/description_limits.hpp"
#include "text/packed_text.hpp"
#include "text/text.hpp"
#include "text/text_encoding.hpp"

struct DirEntry {
    PackedText name;            // as the file system reports it
    PackedText description;     // empty counts as none; at most kMaxDescription characters
    int isDirectory = 0;
    // Once an edit changed the description: the text it was read with, at this index of
    // EntryTable.readTexts; -1 while the description is still the one read.
    int32_t readText = -1;
    uint64_t size = 0;
    uint16_t attributes = 0;
    uint16_t fatDate = 0;       // packed as the PC file services give it
    uint16_t fatTime = 0;
    // Other programs' data after the description (from the first U+0004 on); written back
    // after the description, never shown or edited.
    PackedText extension;
    // The line of the description file this entry was read from (an index into
    // EntryTable.lines, -1 for none): an untouched entry's line is copied as it is.
    int sourceLine = -1;
    // Its line is rewritten at the next save whatever its text (a description cut on reading,
    // or set from outside the editor); otherwise only a text that differs from the read one is.
    bool edited = false;
    // A listing leaves size, attributes, date and time unknown where the directory's record
    // told the type; knowEntryDetails asks for them when the row is shown.
    bool detailsKnown = true;
    // With /X: its user.xdg.comment was read (EntryTable.attributeTexts has its text).
    bool attributeChecked = false;
};

// The kinds of line end, in the order the most frequent one is chosen among equals. A CR
// that no LF follows is text.
enum class LineEnd : uint8_t { None, Lf, CrLf };
constexpr uint64_t kNoFarData = UINT64_MAX;

// A line of the description file that an entry was read from (or whose entry was deleted):
// where it lies in the file. Lines that name no entry are not kept; a save copies them from
// the old file by position.
struct DescriptionLine {
    uint64_t start = 0;     // its first byte in the file
    uint64_t size = 0;      // its bytes, without its end
    // A line too long to be held: where its data from the first 0x04 on starts (kNoFarData for
    // none); a save copies that from the old file. farMarked: that data ends with the marker
    // of line breaks.
    uint64_t farData = kNoFarData;
    LineEnd end = LineEnd::None;
    bool dropped = false;   // the entry it described was deleted: not written back
    bool farMarked = false;
};

struct EntryTable {
    // The directory listed, whose description file is read and saved through its descriptor;
    // empty: the working directory.
    HostDirectory directory;
    std::vector<DirEntry> entries;
    int topIndex = 0;
    int currentIndex = 0;
    int modified = 0;

    // Where the descriptions came from, for writing them back.
    Text descriptionFileName = U"DESCRIPT.ION";   // the name found on disk, any case
    Text otherDescriptionFileName;               // another spelling beside it, not read; empty for none
    FileEncoding descriptionEncoding = FileEncoding::Ascii;
    bool descriptionEncodingGuessed = false;   // a legacy page the evidence chose only weakly
    bool descriptionFileExisted = false;
    // The file is there but could not be read: a save must not replace what nobody has seen.
    bool descriptionFileUnreadable = false;
    Text descriptionReadReason;                    // why, in words ("permission denied")
    // The file as it was read (absent when there was none), so a save notices another
    // program's change; after a save, the file as written.
    FileIdentity descriptionFileIdentity;
    // The file the line positions are in (after a save, the one written): a save copies
    // what no edit touched from it, and refuses a file that is no longer that one.
    FileIdentity linesFileIdentity;
    // The checksum of that file's bytes as read (after a save, as written): the save compares
    // it with one of the bytes it copies, so content, not the clock, tells a change.
    ContentChecksum linesChecksum;
    // The file's bytes, for bytes that did not come from disk (fuzzing); else empty.
    std::string heldFileBytes;
    bool fileBytesHeld = false;
    // The lines entries were read from; where the line data ends (before an end-of-file mark);
    // how often each kind of line end occurs, for the lines a save adds.
    std::vector<DescriptionLine> lines;
    uint64_t dataEnd = 0;
    uint64_t lineEndCounts[3] = {0, 0, 0};
    // The file's trailing end-of-file mark (0x1A, in UTF-16 its code unit), kept at the end.
    std::string endOfFileMark;
    // Of a UTF-16 file of odd length: its last byte, no character; kept last.
    std::string strayByte;
    // The read was stopped at readEnd: the rest of the file is unread, and a save copies it.
    bool readStopped = false;
    uint64_t readEnd = 0;
    // Lines of entries deleted in this session, as they were: a merge keeps them out.
    std::vector<std::string> droppedLineBytes;
    // The read texts of the rows an edit changed (DirEntry.readText), so that a row typed back
    // to its text counts as unchanged, and parked edits say what they were made against;
    // untouched rows cost nothing here.
    std::vector<PackedText> readTexts;
    // Set when the scan was stopped before the directory's end: names on disk may be missing.
    bool truncated = false;
    // With /X, by name: the attribute texts of rows without a description that have one.
    std::unordered_map<PackedText, PackedText> attributeTexts;
};

// The rows of the table.
inline int entryCount(const EntryTable& table) { return static_cast<int>(table.entries.size()); }
// True when the list position is inside the table: 0 <= topIndex <= currentIndex < count, or
// both indexes 0 when the table is empty.
bool positionsInRange(const EntryTable& table);
// Marks the entry's line for rewriting at the next save, whatever its text says.
void markEdited(DirEntry& entry);
// An edit sets the row's description; its first change remembers the text it was read with.
void editDescription(EntryTable& table, DirEntry& entry, const Text& text);
// True when text is the row's read text, trailing blanks aside (a save drops them).
bool isReadDescription(const EntryTable& table, const DirEntry& entry, const Text& text);
// True when a save rewrites the row's line: it is marked, or its text is not the read one.
bool isEdited(const EntryTable& table, const DirEntry& entry);
// True when a save would change the file for some row other than exceptRow: one isEdited, or
// a deleted entry's line is to go. Walks the whole table.
bool changesPending(const EntryTable& table, int exceptRow = -1);
// After an edit of the row: the modified mark shows whether a save would change anything.
void settleModified(EntryTable& table, const DirEntry& entry);
// The rows' texts are the read ones from now on (after a read, a merge or a save).
void forgetReadTexts(EntryTable& table);
// The line entry was read from; the entry must have one.
DescriptionLine& sourceLineOf(EntryTable& table, const DirEntry& entry);
// Drops the line of a deleted entry from the next save (no-op for an entry without one), and
// remembers its bytes while the file is still the one read.
void dropSourceLine(EntryTable& table, const DirEntry& entry);

// A row's texts, unpacked, and their replacement.
inline Text entryName(const DirEntry& entry) { return unpackText(entry.name); }
inline Text entryDescription(const DirEntry& entry) { return unpackText(entry.description); }
inline Text entryExtension(const DirEntry& entry) { return unpackText(entry.extension); }
inline void setEntryName(DirEntry& entry, const Text& name) { entry.name = packText(name); }
inline void setEntryDescription(DirEntry& entry, const Text& text) { entry.description = packText(text); }
inline void setEntryExtension(DirEntry& entry, const Text& text) { entry.extension = packText(text); }
// "dd.mm.yy" and "hh:mm" of packed FAT date and time, and of a row's.
Text fatDateText(uint16_t fatDate);
Text fatTimeText(uint16_t fatTime);
inline Text entryDate(const DirEntry& entry) { return fatDateText(entry.fatDate); }
inline Text entryTime(const DirEntry& entry) { return fatTimeText(entry.fatTime); }

// Fills in a listed row's size, attributes, date and time from the file system of the
// directory, once; a row whose details are known is left as it is.
void knowEntryDetails(DirEntry& entry, const HostDirectory& directory = {});

// The selected entry; the table must hold one (or be empty, which gives the blank row 0).
DirEntry& currentEntry(EntryTable& table);
