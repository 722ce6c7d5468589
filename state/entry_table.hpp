// What one pass knows of the current directory: its rows, the list position and the mark for
// unsaved descriptions. A row holds its texts packed in the table's arenas; they are unpacked
// where shown, searched or edited, so a directory of a million entries costs little more
// than its names and descriptions.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>
#include "host/host_content_digest.hpp"
#include "host/host_directory.hpp"
#include "host/host_file_identity.hpp"
#include "state/description_limits.hpp"
#include "state/page_setting.hpp"
#include "state/text_arena.hpp"
#include "text/packed_text.hpp"
#include "text/text.hpp"
#include "text/text_encoding.hpp"

// A row: 32 bytes, its texts in the table's arenas (EntryTable.names and .texts).
struct DirEntry {
    uint64_t size = 0;
    uint32_t nameStart = 0;        // its name, as the file system reports it, in EntryTable.names
    // Its text block in EntryTable.texts: the extension's length (with hasExtension), the index
    // of its read text (with hasReadText), the description, then the extension.
    uint32_t textStart = 0;
    // The line of the description file this entry was read from (an index into
    // EntryTable.lines, -1 for none): an untouched entry's line is copied as it is.
    int32_t sourceLine = -1;
    uint16_t nameBytes = 0;
    uint16_t descriptionBytes = 0;   // empty counts as none; at most kMaxDescription characters
    uint16_t attributes = 0;
    uint16_t fatDate = 0;            // packed as the PC file services give it
    uint16_t fatTime = 0;
    uint8_t isDirectory : 1 = 0;
    // Its line is rewritten at the next save whatever its text (a description cut on reading,
    // or set from outside the editor); otherwise only a text that differs from the read one is.
    bool edited : 1 = false;
    // A listing leaves size, attributes, date and time unknown where the directory's record
    // told the type; knowEntryDetails asks for them when the row is shown.
    bool detailsKnown : 1 = true;
    // With /X: its user.xdg.comment was read (EntryTable.attributeTexts has its text).
    bool attributeChecked : 1 = false;
    // Other programs' data after the description (from the first U+0004 on) is in its block;
    // written back after the description, never shown or edited.
    bool hasExtension : 1 = false;
    // An edit changed the description: the text it was read with is in EntryTable.readTexts.
    bool hasReadText : 1 = false;
};
static_assert(sizeof(DirEntry) == 32);

// The kinds of line end, in the order the most frequent one is chosen among equals. A CR
// that no LF follows is text.
enum class LineEnd : uint8_t { None, Lf, CrLf };
constexpr uint64_t kNoFarData = (uint64_t(1) << 60) - 1;   // past any file's end

// A line of the description file that an entry was read from (or whose entry was deleted):
// where it lies in the file. Lines that name no entry are not kept; a save copies them from
// the old file by position.
struct DescriptionLine {
    uint64_t start = 0;     // its first byte in the file
    uint64_t size = 0;      // its bytes, without its end
    // A line too long to be held: where its data from the first 0x04 on starts (kNoFarData for
    // none); a save copies that from the old file. farMarked: that data ends with the marker
    // of line breaks.
    uint64_t farData : 60 = kNoFarData;
    LineEnd end : 2 = LineEnd::None;
    bool dropped : 1 = false;   // the entry it described was deleted: not written back
    bool farMarked : 1 = false;
};
static_assert(sizeof(DescriptionLine) == 24);

struct EntryTable {
    // The directory listed, whose description file is read and saved through its descriptor;
    // empty: the working directory.
    HostDirectory directory;
    // Rows are changed through the functions below, which keep their texts in names and texts;
    // a row copied from another table keeps offsets into that table's arenas (copyRows).
    std::vector<DirEntry> entries;
    TextArena names;
    TextArena texts;
    int topIndex = 0;
    int currentIndex = 0;
    int modified = 0;

    // Where the descriptions came from, for writing them back.
    Text descriptionFileName = U"DESCRIPT.ION";   // the name found on disk, any case
    Text otherDescriptionFileName;               // another spelling beside it, not read; empty for none
    PageSetting pageSetting;   // handed in by whoever makes the table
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
    // The read texts of the rows an edit changed (DirEntry.hasReadText), so that a row typed back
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

// A row's texts, packed (valid until the next change of any row's texts) and unpacked.
inline std::string_view packedName(const EntryTable& table, const DirEntry& entry)
{
    return arenaText(table.names, entry.nameStart, entry.nameBytes);
}
inline uint32_t textHeaderBytes(const DirEntry& entry) { return (entry.hasExtension ? 4 : 0) + (entry.hasReadText ? 4 : 0); }
inline std::string_view packedDescription(const EntryTable& table, const DirEntry& entry)
{
    return arenaText(table.texts, entry.textStart + textHeaderBytes(entry), entry.descriptionBytes);
}
std::string_view packedExtension(const EntryTable& table, const DirEntry& entry);
inline Text entryName(const EntryTable& table, const DirEntry& entry) { return unpackText(packedName(table, entry)); }
inline Text entryDescription(const EntryTable& table, const DirEntry& entry)
{
    return unpackText(packedDescription(table, entry));
}
inline Text entryExtension(const EntryTable& table, const DirEntry& entry)
{
    return unpackText(packedExtension(table, entry));
}
// The read text of a row an edit changed, or nullptr; setReadText points the row at
// table.readTexts[index] (-1: none).
const PackedText* readTextOf(const EntryTable& table, const DirEntry& entry);
void setReadText(EntryTable& table, DirEntry& entry, int32_t index);
// Replacements of a row's texts; entry is one of table.entries. A text that grows goes to the
// end of its arena, the old bytes dead until the arena compacts (when they outweigh the live).
void setPackedName(EntryTable& table, DirEntry& entry, std::string_view packed);
void setPackedTexts(EntryTable& table, DirEntry& entry, std::string_view description, std::string_view extension);
inline void setEntryName(EntryTable& table, DirEntry& entry, const Text& name) { setPackedName(table, entry, packText(name)); }
void setEntryDescription(EntryTable& table, DirEntry& entry, const Text& text);
void setEntryExtension(EntryTable& table, DirEntry& entry, const Text& text);
// Every row without description and extension, their arena emptied.
void clearRowTexts(EntryTable& table);
// A new last row of that name.
DirEntry& addEntry(EntryTable& table, std::string_view packedName);
void removeEntry(EntryTable& table, int index);
// to's rows become copies of from's, texts included.
void copyRows(EntryTable& to, const EntryTable& from);
// "dd.mm.yy" and "hh:mm" of packed FAT date and time, and of a row's.
Text fatDateText(uint16_t fatDate);
Text fatTimeText(uint16_t fatTime);
inline Text entryDate(const DirEntry& entry) { return fatDateText(entry.fatDate); }
inline Text entryTime(const DirEntry& entry) { return fatTimeText(entry.fatTime); }

// Fills in a listed row's size, attributes, date and time from the file system of the
// directory, once; a row whose details are known is left as it is.
void knowEntryDetails(const EntryTable& table, DirEntry& entry);

// The selected entry; the table must hold one (or be empty, which gives the blank row 0).
DirEntry& currentEntry(EntryTable& table);
