/*
 * Tracks how the entries differ from the description file as read. The first differing edit sets
 * the read text aside in table.readTexts, and isEdited compares the present text with it, so
 * bringing the old text back undoes the edited state. Dropped source lines count as changes as
 * well, and settleModified sums both up in table.modified. The rest fetches file details on first
 * need and formats FAT dates and times.
 */
#include "state/entry_table.hpp"

#include <cassert>
#include <optional>
#include "host/host_file_stream.hpp"
#include "host/host_files.hpp"
#include "host/host_search.hpp"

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
        // One shared object, blanked at each call: what a caller wrote into it is lost, and a
        // reference from an earlier call sees the blank too.
        blank = DirEntry();
        return blank;
    }
    return table.entries[table.currentIndex];
}

// Makes isEdited true whatever the texts say, until forgetReadTexts clears it.
void markEdited(DirEntry& entry) { entry.edited = true; }

namespace {

// Blanks are one byte each, packed as well.
std::string_view withoutTrailingBlanks(std::string_view packed)
{
    while (!packed.empty() && packed.back() == ' ') packed.remove_suffix(1);
    return packed;
}

std::string_view readDescriptionOf(const EntryTable& table, const DirEntry& entry)
{
    const PackedText* read = readTextOf(table, entry);
    // With no text set aside, the present description still counts as the read one.
    return read ? std::string_view(*read) : packedDescription(table, entry);
}

bool isReadPacked(const EntryTable& table, const DirEntry& entry, std::string_view packed)
{
    // Trailing blanks do not count on either side: "abc" and "abc  " are the same description.
    return withoutTrailingBlanks(packed) == withoutTrailingBlanks(readDescriptionOf(table, entry));
}

}  // namespace

void editDescription(EntryTable& table, DirEntry& entry, const Text& text)
{
    const PackedText packed = packText(text);
    // Has to come before setPackedTexts, which replaces the text to be kept. Just the first
    // differing edit saves it; later edits leave that copy alone, so the comparison stays with the
    // text as read.
    if (!entry.hasReadText && !isReadPacked(table, entry, packed)) {
        table.readTexts.emplace_back(packedDescription(table, entry));
        setReadText(table, entry, static_cast<int32_t>(table.readTexts.size() - 1));
    }
    setPackedTexts(table, entry, packed, packedExtension(table, entry));
}

bool isReadDescription(const EntryTable& table, const DirEntry& entry, const Text& text)
{
    return isReadPacked(table, entry, packText(text));
}

bool isEdited(const EntryTable& table, const DirEntry& entry)
{
    return entry.edited || (entry.hasReadText && !isReadPacked(table, entry, packedDescription(table, entry)));
}

bool changesPending(const EntryTable& table, int exceptRow)
{
    // The row exceptRow is left out of the search, but a dropped line counts whichever row it
    // belonged to.
    for (int i = 0; i < entryCount(table); ++i)
        if (i != exceptRow && isEdited(table, table.entries[i])) return true;
    for (const DescriptionLine& line : table.lines)
        if (line.dropped) return true;
    return false;
}

void settleModified(EntryTable& table, const DirEntry& entry)
{
    // The entry is tested first, so the whole table is walked only when this row is back to its
    // read text.
    table.modified = isEdited(table, entry) || changesPending(table) ? 1 : 0;
}

void forgetReadTexts(EntryTable& table)
{
    for (DirEntry& entry : table.entries) {
        // Detaches each entry before the list is emptied, since entries refer to readTexts by
        // position. From here on the present descriptions count as the read ones.
        if (entry.hasReadText) setReadText(table, entry, -1);
        entry.edited = false;
    }
    table.readTexts.clear();
    table.readTexts.shrink_to_fit();
}

DescriptionLine& sourceLineOf(EntryTable& table, const DirEntry& entry)
{
    // Entries without a source line have a negative sourceLine, so callers test for that first, as
    // dropSourceLine does.
    assert(entry.sourceLine >= 0 && static_cast<size_t>(entry.sourceLine) < table.lines.size());
    return table.lines[entry.sourceLine];
}

namespace {

// Lines longer than this are no evidence a merge weighs.
constexpr uint64_t kRememberedLineBytes = uint64_t(1) << 20;

std::optional<std::string> bytesOfLine(const EntryTable& table, const DescriptionLine& line)
{
    if (line.size > kRememberedLineBytes) return std::nullopt;
    if (table.fileBytesHeld) {
        // A range past the end gives nothing, where substr alone would hand back a shortened line.
        if (line.start + line.size > table.heldFileBytes.size()) return std::nullopt;
        return table.heldFileBytes.substr(line.start, line.size);
    }
    HostOpenRead file = hostOpenForReading(table.descriptionFileName);
    std::string bytes;
    // line.start and line.size hold only for the file the lines were read from, so a file with
    // another identity gives no bytes.
    const bool same = file.status == ReadStatus::Read && file.identity == table.linesFileIdentity;
    const bool read = same && readAt(file.source, line.start, line.size, bytes) && bytes.size() == line.size;
    hostCloseSource(file.source);
    if (!read) return std::nullopt;
    return bytes;
}

}  // namespace

void dropSourceLine(EntryTable& table, const DirEntry& entry)
{
    if (entry.sourceLine < 0) return;
    DescriptionLine& line = sourceLineOf(table, entry);
    if (line.dropped) return;
    // Stays set even when the bytes cannot be had, so changesPending reports the drop in any case.
    // The test above keeps a second call from storing the bytes twice.
    line.dropped = true;
    if (std::optional<std::string> bytes = bytesOfLine(table, line)) table.droppedLineBytes.push_back(std::move(*bytes));
}

void knowEntryDetails(const EntryTable& table, DirEntry& entry)
{
    // The host is asked once per entry; later calls keep the first answer.
    if (entry.detailsKnown) return;
    const HostFileDetails details = hostFileDetails(table.directory, unpackUtf8Lossless(packedName(table, entry)));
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
    // Day in bits 0-4, month in 5-8, years since 1980 in 9-15. 0x5A21 gives day 1, month 1 and 45
    // years; (45 + 80) % 100 = 25, so "01.01.25". A zero date shows as "00.00.80".
    const int day = fatDate & 0x1F;
    const int month = (fatDate >> 5) & 0x0F;
    const int years = (fatDate >> 9) & 0x7F;
    return twoDigits(day) + U"." + twoDigits(month) + U"." + twoDigits((years + 80) % 100);
}

Text fatTimeText(uint16_t fatTime)
{
    // The low five bits, the seconds, are not shown: 0x6BC0 gives 13 hours and 30 minutes,
    // "13:30".
    const int minutes = (fatTime >> 5) & 0x3F;
    const int hours = (fatTime >> 11) & 0x1F;
    return twoDigits(hours) + U":" + twoDigits(minutes);
}
