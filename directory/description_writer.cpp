#include "directory/description_writer.hpp"

#include <algorithm>
#include <cassert>
#include <optional>
#include "directory/line_breaks.hpp"
#include "directory/line_scanner.hpp"
#include "host/host_directory_lock.hpp"
#include "host/host_file_attributes.hpp"
#include "host/host_file_stream.hpp"
#include "host/host_files.hpp"
#include "host/host_paths.hpp"
#include "host/host_save.hpp"
#include "text/code_page.hpp"

namespace {

bool holdsSurrogate(const Text& text)
{
    for (char32_t c : text)
        if (c >= 0xD800 && c <= 0xDFFF) return true;
    return false;
}

bool needsQuotes(const Text& name) { return name.find_first_of(U" \t") != Text::npos; }

}  // namespace

bool isWritableName(const Text& name, FileEncoding encoding)
{
    if (name.empty() || name.find(U'\n') != Text::npos) return false;
    if (isUtf16(encoding) && holdsSurrogate(name)) return false;
    if (needsQuotes(name)) return name.find(U'"') == Text::npos;
    return name[0] != U'"';
}

namespace {

// The name as the line spells it (quotes included): an edit keeps it byte for byte.
Text nameToken(const Text& line, const Text& entryName)
{
    if (!line.empty() && line[0] == U'"') {
        const size_t close = line.find(U'"', 1);
        if (close != Text::npos) return line.substr(0, close + 1);
    }
    const Text token = line.substr(0, line.find(U' '));
    const size_t tab = token.find(U'\t');
    // The reader took the part before a tab only when the whole token named nothing.
    if (tab != Text::npos && foldText(token) != foldText(entryName)) return token.substr(0, tab);
    return token;
}

// The encoding the lines are written in; for a new or all-ASCII file, the one its new text
// needs.
FileEncoding targetEncoding(const EntryTable& table, const SaveEncoding& chosen, const Text& newText)
{
    if (chosen.forceUtf8) return FileEncoding::Utf8Bom;
    if (table.descriptionFileExisted && table.descriptionEncoding != FileEncoding::Ascii)
        return table.descriptionEncoding;
    const std::optional<FileEncoding> widened = chosen.widened;
    const std::optional<FileEncoding> page = table.pageSetting.page;
    if (!page && widened && isLegacyCodePage(*widened)) return encodingForNewFile(newText, widened);
    return encodingForNewFile(newText, page);
}

// The line of an entry that had none, written in encoding.
Text newLineText(const EntryTable& table, const DirEntry& entry, FileEncoding encoding)
{
    const Text bare = entryName(table, entry);
    const Text name = needsQuotes(bare) ? U"\"" + bare + U"\"" : bare;
    return name + U" " +
           storedDescriptionAndExtension(entryDescription(table, entry), entryExtension(table, entry), encoding, encoding);
}

// Images in memory (parked descriptions) copy an old file up to this size.
constexpr uint64_t kHeldImageBytes = uint64_t(64) << 20;

// What a save writes: the old file's lines in their places, and the rows that had none.
struct SavePlan {
    FileEncoding from = FileEncoding::Ascii;   // the file's own encoding
    FileEncoding to = FileEncoding::Ascii;     // what is written
    bool useFile = false;       // the old file is there to copy from
    bool copyable = true;       // its bytes are written as they are
    uint64_t dataStart = 0;     // its lines, in the old file
    uint64_t dataEnd = 0;
    std::vector<int> owner;     // per table line: its row, -1
    std::vector<uint32_t> order;   // table lines by their place in the file
    std::vector<int> appended;  // rows without a line, in table order
    int namesSkipped = 0;
    bool needsUtf8 = false;
    bool empty = false;         // no line would be written
};

// The table's line model once the file is written.
struct NewModel {
    std::vector<DescriptionLine> lines;
    std::vector<int> rowLines;   // per row: its line in lines, -1 for none
    uint64_t counts[3] = {0, 0, 0};
    uint64_t dataEnd = 0;
    uint64_t readEnd = 0;
    std::string endOfFileMark;
    std::string strayByte;
};

struct Writer {
    EntryTable& table;
    const SavePlan& plan;
    const ByteSource& source;
    ByteSink& sink;
    NewModel model;
    bool needsUtf8 = false;   // a character the target cannot hold turned up after all
    bool readFailed = false;
};

uint64_t endSize(LineEnd end, FileEncoding encoding) { return lineEndBytes(end, encoding).size(); }

void trimTrailingBlanksOfRows(EntryTable& table)
{
    // Blanks are one byte each, packed as well.
    for (DirEntry& entry : table.entries) {
        std::string_view description = packedDescription(table, entry);
        if (!description.ends_with(' ')) continue;
        while (description.ends_with(' ')) description.remove_suffix(1);
        setPackedTexts(table, entry, description, packedExtension(table, entry));
    }
}

void gatherRows(SavePlan& plan, const EntryTable& table)
{
    plan.owner.assign(plan.useFile ? table.lines.size() : 0, -1);
    for (int i = 0; i < entryCount(table); ++i) {
        const DirEntry& entry = table.entries[i];
        if (plan.useFile && entry.sourceLine >= 0) {
            plan.owner[entry.sourceLine] = i;
            continue;
        }
        if (entry.descriptionBytes == 0) continue;
        plan.appended.push_back(i);
    }
    if (!plan.useFile) return;
    plan.order.resize(table.lines.size());
    for (size_t i = 0; i < plan.order.size(); ++i) plan.order[i] = static_cast<uint32_t>(i);
    std::sort(plan.order.begin(), plan.order.end(),
              [&](uint32_t a, uint32_t b) { return table.lines[a].start < table.lines[b].start; });
}

bool isEditedRow(const EntryTable& table, int row) { return row >= 0 && isEdited(table, table.entries[row]); }

// What the edits add to the file, for the encoding a new or all-ASCII file takes.
Text newText(const SavePlan& plan, const EntryTable& table)
{
    Text text;
    for (int row : plan.appended) text += newLineText(table, table.entries[row], FileEncoding::Utf8);
    for (int row : plan.owner) {
        if (!isEditedRow(table, row)) continue;
        const Text description = entryDescription(table, table.entries[row]);
        text += description;
        // The marker's second byte has no ASCII form.
        if (hasLineBreaks(description)) text += breakMarker(FileEncoding::Utf8);
    }
    return text;
}

// An edited line goes when neither a description nor other programs' data is left.
bool editedLineGoes(const DirEntry& entry, const DescriptionLine& line)
{
    return entry.descriptionBytes == 0 && !entry.hasExtension && line.farData == kNoFarData;
}

bool holdsAll(const Text& text, FileEncoding encoding) { return encodeFileText(text, encoding).has_value(); }

// Whether the target encoding holds every character the save writes anew; how many lines go
// altogether, to tell a file left empty.
void checkWrittenText(SavePlan& plan, const EntryTable& table)
{
    uint64_t removed = 0;
    for (size_t i = 0; i < plan.owner.size(); ++i) {
        const DescriptionLine& line = table.lines[i];
        const int row = plan.owner[i];
        const bool goes = line.dropped || (isEditedRow(table, row) && editedLineGoes(table.entries[row], line));
        if (goes) removed += line.size + endSize(line.end, plan.from);
        if (goes || !isEditedRow(table, row)) continue;
        const DirEntry& entry = table.entries[row];
        if (!holdsAll(storedDescriptionAndExtension(entryDescription(table, entry), entryExtension(table, entry), plan.from,
                                                    plan.to),
                      plan.to))
            plan.needsUtf8 = true;
    }
    int written = 0;
    for (int row : plan.appended) {
        const DirEntry& entry = table.entries[row];
        if (!isWritableName(entryName(table, entry), plan.to)) {
            ++plan.namesSkipped;
            continue;
        }
        ++written;
        if (!holdsAll(newLineText(table, entry, plan.to), plan.to)) plan.needsUtf8 = true;
    }
    const bool oldLinesLeft = plan.useFile && plan.dataEnd - plan.dataStart > removed;
    plan.empty = written == 0 && !oldLinesLeft;
}

SavePlan planSave(EntryTable& table, const SaveEncoding& chosen, bool useFile)
{
    trimTrailingBlanksOfRows(table);
    SavePlan plan;
    plan.from = table.descriptionEncoding;
    plan.useFile = useFile && table.descriptionFileExisted;
    if (plan.useFile) {
        plan.dataStart = byteOrderMark(plan.from).size();
        plan.dataEnd = std::max(table.dataEnd, plan.dataStart);
    }
    gatherRows(plan, table);
    plan.to = targetEncoding(table, chosen, newText(plan, table));
    const bool asciiIntoUtf8 = plan.from == FileEncoding::Ascii &&
                               (plan.to == FileEncoding::Utf8 || plan.to == FileEncoding::Utf8Bom);
    plan.copyable = plan.to == plan.from || asciiIntoUtf8;
    checkWrittenText(plan, table);
    return plan;
}

void writeText(Writer& w, const Text& text)
{
    const std::optional<std::string> bytes = encodeFileText(text, w.plan.to);
    if (!bytes) w.needsUtf8 = true;
    sinkWrite(w.sink, bytes.value_or(std::string()));
}

// Old bytes in the file's encoding, as the target writes them: a marker of line breaks at the
// end stays the bytes 0x04 0xC2.
void writeRecoded(Writer& w, std::string_view bytes)
{
    if (w.plan.copyable) {
        sinkWrite(w.sink, bytes);
        return;
    }
    const Text text = decodeEncodedText(bytes, w.plan.from);
    writeText(w, recodedBreakMarker(text, w.plan.from, w.plan.to));
}

// Old bytes [from, to) as the target writes them, a piece at a time.
void copyOld(Writer& w, uint64_t from, uint64_t to)
{
    if (w.plan.copyable) {
        sinkCopy(w.sink, w.source, from, to - from);
        return;
    }
    // The last piece keeps a few characters, so a marker at the end is seen whole.
    constexpr uint64_t kKeep = 16;
    std::string piece;
    while (from < to && !w.readFailed) {
        const uint64_t left = to - from;
        const size_t want = static_cast<size_t>(std::min<uint64_t>(left, kWholeLineBytes + kHeadSlack));
        if (!readAt(w.source, from, want, piece) || piece.size() != want) {
            w.readFailed = true;
            return;
        }
        size_t take = want;
        if (left > kWholeLineBytes + kKeep) take = characterBoundary(piece, kWholeLineBytes, w.plan.from);
        writeRecoded(w, std::string_view(piece).substr(0, take));
        from += take;
    }
}

void keepNewLine(Writer& w, int row, const DescriptionLine& line)
{
    if (row < 0) return;
    w.model.rowLines[row] = static_cast<int>(w.model.lines.size());
    w.model.lines.push_back(line);
}

// The old line's text up to where its name surely ends.
Text lineHead(Writer& w, const DescriptionLine& line)
{
    std::string head;
    const size_t want = static_cast<size_t>(std::min<uint64_t>(line.size, kWholeLineBytes));
    if (!readAt(w.source, line.start, want, head) || head.size() != want) w.readFailed = true;
    if (isUtf16(w.plan.from)) head.resize(head.size() & ~size_t(1));
    return decodeEncodedText(head, w.plan.from);
}

// A text that ends in a CR keeps it only before CR LF: an LF after it reads as one CR LF end.
LineEnd endAfterText(const Writer& w, LineEnd end)
{
    if (end != LineEnd::Lf) return end;
    const std::string cr = encodeFileText(U"\r", w.plan.to).value_or("\r");
    return std::string_view(w.sink.tail).ends_with(cr) ? LineEnd::CrLf : end;
}

// An edited entry's own line: its name as the line spells it, one blank, the description and
// the line's data after 0x04. False when the line goes.
bool writeEditedLine(Writer& w, const DescriptionLine& line, int row)
{
    const DirEntry& entry = w.table.entries[row];
    if (editedLineGoes(entry, line)) return false;
    const Text description = entryDescription(w.table, entry);
    const uint64_t start = w.sink.offset;
    const Text name = nameToken(lineHead(w, line), entryName(w.table, entry)) + U" ";
    DescriptionLine written{start, 0, kNoFarData, line.end, false, false};
    if (line.farData == kNoFarData) {
        writeText(w, name + storedDescriptionAndExtension(description, entryExtension(w.table, entry), w.plan.from, w.plan.to));
    } else {
        writeText(w, name + storedFromDescription(description));
        written.farData = w.sink.offset;
        copyOld(w, line.farData, line.start + line.size);
        written.farMarked = line.farMarked;
        if (hasLineBreaks(description) && !line.farMarked) {
            writeText(w, breakMarker(w.plan.to));
            written.farMarked = true;
        }
    }
    written.size = w.sink.offset - start;
    written.end = endAfterText(w, line.end);
    if (written.end != line.end) {
        --w.model.counts[static_cast<int>(line.end)];
        ++w.model.counts[static_cast<int>(written.end)];
    }
    sinkWrite(w.sink, lineEndBytes(written.end, w.plan.to));
    keepNewLine(w, row, written);
    return true;
}

// A line the table knows, at the sink's place: dropped, rewritten, or written as it was
// (asItWas writes it and returns where its data after 0x04 went, kNoFarData for none).
template <typename AsItWas>
void writeKnownLine(Writer& w, size_t index, AsItWas asItWas)
{
    const DescriptionLine& line = w.table.lines[index];
    const int row = w.plan.owner[index];
    if (line.dropped || (isEditedRow(w.table, row) && !writeEditedLine(w, line, row))) {
        --w.model.counts[static_cast<int>(line.end)];
        return;
    }
    if (isEditedRow(w.table, row)) return;
    const uint64_t start = w.sink.offset;
    const uint64_t farData = asItWas();
    const uint64_t size = w.sink.offset - start - endSize(line.end, w.plan.to);
    keepNewLine(w, row, DescriptionLine{start, size, farData, line.end, false, line.farMarked});
}

bool touched(const Writer& w, size_t index)
{
    return w.table.lines[index].dropped || isEditedRow(w.table, w.plan.owner[index]);
}

// The old bytes as they are, lines the table knows apart.
void writeCopiedLines(Writer& w)
{
    const EntryTable& table = w.table;
    uint64_t pos = w.plan.dataStart;
    for (size_t index : w.plan.order) {
        const DescriptionLine& line = table.lines[index];
        if (!touched(w, index)) {
            // Copied with the run it lies in: its place follows from the run's.
            const uint64_t start = w.sink.offset + (line.start - pos);
            const uint64_t farData = line.farData == kNoFarData ? kNoFarData : line.farData - line.start + start;
            keepNewLine(w, w.plan.owner[index], DescriptionLine{start, line.size, farData, line.end, false, line.farMarked});
            continue;
        }
        sinkCopy(w.sink, w.source, pos, line.start - pos);
        pos = line.start + line.size + endSize(line.end, w.plan.from);
        writeKnownLine(w, index, [] { return kNoFarData; });
    }
    if (table.readStopped && table.readEnd >= pos) w.model.readEnd = w.sink.offset + (table.readEnd - pos);
    sinkCopy(w.sink, w.source, pos, w.plan.dataEnd - pos);
}

// One old line in another encoding; returns where its data after 0x04 went.
uint64_t writeRecodedLine(Writer& w, const ScannedLine& line, uint64_t farData)
{
    uint64_t newFar = kNoFarData;
    if (line.whole) {
        writeRecoded(w, line.bytes);
    } else if (farData != kNoFarData) {
        copyOld(w, line.start, farData);
        newFar = w.sink.offset;
        copyOld(w, farData, line.start + line.size);
    } else {
        copyOld(w, line.start, line.start + line.size);
    }
    sinkWrite(w.sink, lineEndBytes(line.end, w.plan.to));
    return newFar;
}

// Every old line re-encoded, one at a time.
void writeRecodedLines(Writer& w)
{
    LineScanner scanner = lineScanner(w.source, w.plan.from, w.plan.dataStart, w.plan.dataEnd);
    size_t next = 0;
    ScannedLine line;
    while (nextScannedLine(scanner, line)) {
        if (w.table.readStopped && line.start == w.table.readEnd) w.model.readEnd = w.sink.offset;
        while (next < w.plan.order.size() && w.table.lines[w.plan.order[next]].start < line.start) ++next;
        const bool known = next < w.plan.order.size() && w.table.lines[w.plan.order[next]].start == line.start;
        if (!known) {
            writeRecodedLine(w, line, kNoFarData);
            continue;
        }
        const size_t index = w.plan.order[next++];
        writeKnownLine(w, index, [&] { return writeRecodedLine(w, line, w.table.lines[index].farData); });
    }
    if (scanner.failed) w.readFailed = true;
}

// The file's most frequent line end; CR LF for a file that has none.
LineEnd newLineEnd(const EntryTable& table)
{
    LineEnd best = LineEnd::CrLf;
    uint64_t most = 0;
    for (LineEnd end : {LineEnd::Lf, LineEnd::CrLf})
        if (table.lineEndCounts[static_cast<int>(end)] > most) best = end, most = table.lineEndCounts[static_cast<int>(end)];
    return best;
}

bool endsInLineEnd(const Writer& w)
{
    const std::string_view tail = w.sink.tail;
    const size_t step = isUtf16(w.plan.to) ? 2 : 1;
    if (tail.size() < step) return false;
    const std::string_view last = tail.substr(tail.size() - step);
    // A CR there is the last line's text.
    return last == lineEndBytes(LineEnd::Lf, w.plan.to);
}

void endLastLine(Writer& w, LineEnd end)
{
    if (w.sink.offset <= byteOrderMark(w.plan.to).size() || endsInLineEnd(w)) return;
    end = endAfterText(w, end);
    if (!w.model.lines.empty()) {
        DescriptionLine& last = w.model.lines.back();
        if (last.start + last.size == w.sink.offset) last.end = end;
    }
    sinkWrite(w.sink, lineEndBytes(end, w.plan.to));
    ++w.model.counts[static_cast<int>(end)];
}

void writeNewLines(Writer& w)
{
    const LineEnd end = newLineEnd(w.table);
    bool first = true;
    for (int row : w.plan.appended) {
        const DirEntry& entry = w.table.entries[row];
        if (!isWritableName(entryName(w.table, entry), w.plan.to)) continue;
        // The last line had no end: it takes one before the new lines follow.
        if (first) endLastLine(w, end);
        first = false;
        const uint64_t start = w.sink.offset;
        writeText(w, newLineText(w.table, entry, w.plan.to));
        const LineEnd lineEnd = endAfterText(w, end);
        keepNewLine(w, row, DescriptionLine{start, w.sink.offset - start, kNoFarData, lineEnd, false, false});
        sinkWrite(w.sink, lineEndBytes(lineEnd, w.plan.to));
        ++w.model.counts[static_cast<int>(lineEnd)];
    }
}

// The reader takes a final 0x1A for the end-of-file mark: a last line that ends in one, with
// no mark after it, takes a line end so that the character stays part of its description.
void keepFinalControlZ(Writer& w)
{
    if (!w.model.endOfFileMark.empty()) return;
    const std::string controlZ = encodeFileText(U"\x1A", w.plan.to).value_or("\x1A");
    if (w.sink.offset > byteOrderMark(w.plan.to).size() && w.sink.tail.ends_with(controlZ))
        endLastLine(w, newLineEnd(w.table));
}

void writeFile(Writer& w)
{
    std::copy(std::begin(w.table.lineEndCounts), std::end(w.table.lineEndCounts), w.model.counts);
    w.model.rowLines.assign(w.table.entries.size(), -1);
    // Grown by doubling it could hold twice the lines; they are known.
    w.model.lines.reserve(w.table.lines.size() + w.plan.appended.size());
    sinkWrite(w.sink, byteOrderMark(w.plan.to));
    if (w.plan.useFile && w.plan.copyable) writeCopiedLines(w);
    else if (w.plan.useFile) writeRecodedLines(w);
    writeNewLines(w);
    if (w.table.endOfFileMark.empty() || !w.plan.useFile) {
        w.model.endOfFileMark.clear();
    } else if (w.plan.copyable) {
        w.model.endOfFileMark = w.table.endOfFileMark;
    } else {
        const Text mark = decodeEncodedText(w.table.endOfFileMark, w.plan.from);
        w.model.endOfFileMark = encodeFileText(mark, w.plan.to).value_or(std::string());
    }
    keepFinalControlZ(w);
    w.model.dataEnd = w.sink.offset;
    sinkWrite(w.sink, w.model.endOfFileMark);
    // Last, it shifts no unit; in another encoding it has no meaning.
    if (w.plan.useFile && w.plan.copyable) w.model.strayByte = w.table.strayByte;
    sinkWrite(w.sink, w.model.strayByte);
}

// The table's line model becomes the file as written.
void takeModel(EntryTable& table, const SavePlan& plan, NewModel& model, bool fileLeft)
{
    table.descriptionFileExisted = fileLeft;
    table.descriptionEncoding = plan.to;
    table.lines = std::move(model.lines);
    table.endOfFileMark = fileLeft ? std::move(model.endOfFileMark) : std::string();
    table.strayByte = fileLeft ? std::move(model.strayByte) : std::string();
    std::copy(std::begin(model.counts), std::end(model.counts), table.lineEndCounts);
    table.dataEnd = fileLeft ? model.dataEnd : 0;
    if (table.readStopped) table.readEnd = model.readEnd;
    table.droppedLineBytes.clear();
    for (int i = 0; i < entryCount(table); ++i) table.entries[i].sourceLine = fileLeft ? model.rowLines[i] : -1;
    forgetReadTexts(table);
}

// Nothing to describe: no file. A file that stays would still carry the removed descriptions.
SaveOutcome removeDescriptionFile(const EntryTable& table)
{
    const PcError rc = hostDelete(table.directory, table.descriptionFileName);
    const bool gone = rc == PcError::NoError || rc == PcError::FileNotFound || rc == PcError::PathNotFound;
    return gone ? SaveOutcome::Saved : SaveOutcome::OpenFailed;
}

// The old file to copy from: the bytes held, or the file on disk while it is still the one
// the line positions are in.
struct OldFile {
    ByteSource source;
    bool there = false;     // something to copy from
    bool changed = false;   // the file is no longer the one read
    bool opened = false;
};

OldFile openOldFile(const EntryTable& table)
{
    OldFile old;
    if (table.fileBytesHeld) {
        old.source = memorySource(table.heldFileBytes);
        old.there = true;
        return old;
    }
    if (!table.descriptionFileExisted || !table.linesFileIdentity.present) return old;
    HostOpenRead file = hostOpenForReading(table.directory, table.descriptionFileName);
    if (file.status != ReadStatus::Read || file.identity != table.linesFileIdentity) {
        hostCloseSource(file.source);
        old.changed = true;
        return old;
    }
    old.source = file.source;
    old.there = old.opened = true;
    return old;
}

void closeOldFile(OldFile& old)
{
    if (old.opened) hostCloseSource(old.source);
}

// The bytes of the save in memory; empty when no line would be written.
std::string imageInMemory(EntryTable& table, const SavePlan& plan, const ByteSource& source)
{
    if (plan.empty) return std::string();
    std::string bytes;
    ByteSink sink = memorySink(bytes);
    Writer w{table, plan, source, sink, {}};
    writeFile(w);
    return bytes;
}
} // namespace

namespace {

// What a save compares with what was read: the old file's identity by name just before the
// rename, and the checksum of the bytes it copied by position.
struct ChangeWatch {
    const EntryTable& table;
    FileIdentity expected;      // the file as read, or as this session left it (absent: none)
    ContentDigest digest;       // of the old bytes as the save reads them
    bool checksummed = false;
    int64_t changeTimeNs = 0;   // of the old file once the save began to copy it; 0: unknown
    bool changed = false;
};

ChangeWatch watchFor(const EntryTable& table, OldFile& old)
{
    ChangeWatch watch{table, table.descriptionFileIdentity, {}, false, 0, false};
    watch.checksummed = old.opened && table.linesChecksum.taken;
    if (watch.checksummed) watch.digest = startDigest(table.linesChecksum.length);
    return watch;
}

// After the copy: every byte read has gone into the digest, the rest is read now.
bool sameContent(ChangeWatch& watch, const ByteSource& source)
{
    if (!watch.checksummed) return true;
    const bool same = digestUpTo(source, watch.table.linesChecksum.length) &&
                      digestChecksum(watch.digest) == watch.table.linesChecksum;
    watch.changed = watch.changed || !same;
    return same;
}

// A change after the copy began that keeps size and mtime (restored) still moves the ctime.
bool sameIdentity(ChangeWatch& watch)
{
    const Text& name = watch.table.descriptionFileName;
    const HostDirectory& directory = watch.table.directory;
    const bool same = hostFileIdentity(directory, name) == watch.expected &&
                      (watch.changeTimeNs == 0 || hostChangeTime(directory, name) == watch.changeTimeNs);
    watch.changed = watch.changed || !same;
    return same;
}

DescriptionSave refused(EntryTable& table, const SavePlan& plan, bool needsUtf8, bool changed)
{
    table.modified = 1;
    // Changed where the identity does not show it (content alone): the question must still come.
    if (changed && table.descriptionFileIdentity.present) table.descriptionFileIdentity.mtimeNs = INT64_MIN;
    return DescriptionSave{SaveOutcome::OpenFailed, plan.namesSkipped, needsUtf8, changed};
}

void takeWrittenFile(EntryTable& table, const SavePlan& plan, NewModel& model, const SaveChecks& checks)
{
    takeModel(table, plan, model, !plan.empty);
    table.heldFileBytes.clear();
    table.fileBytesHeld = false;
    table.linesFileIdentity = plan.empty ? FileIdentity{} : checks.written;
    table.linesChecksum = plan.empty ? ContentChecksum{} : checks.checksum;
    table.descriptionFileIdentity = table.linesFileIdentity;
    hideDescriptionFile(table);
}

DescriptionSave saveUnderLock(EntryTable& table, const SaveEncoding& chosen)
{
    SavePlan plan = planSave(table, chosen, true);
    if (Text link = hostForeignLink(table.directory, table.descriptionFileName); !link.empty()) {
        table.modified = 1;
        return DescriptionSave{SaveOutcome::OpenFailed, plan.namesSkipped, false, false, std::move(link)};
    }
    if (plan.needsUtf8 || !descriptionFileReplaceable(table)) return refused(table, plan, plan.needsUtf8, false);
    OldFile old = plan.useFile ? openOldFile(table) : OldFile{};
    if (old.changed) return refused(table, plan, false, true);
    ChangeWatch watch = watchFor(table, old);
    if (watch.checksummed) old.source.digest = &watch.digest;
    // A table that knows of no file it read (made by hand) has nothing to copy.
    if (plan.useFile && !old.there) plan = planSave(table, chosen, false);
    unprotectDescriptionFile(table);
    if (old.opened) watch.changeTimeNs = hostChangeTimeOfDescriptor(old.source.fd);
    NewModel model;
    bool needsUtf8 = false;
    SaveOutcome outcome = SaveOutcome::Saved;
    SaveChecks checks;
    checks.lastLook = [&watch] { return sameIdentity(watch); };
    if (plan.empty) {
        const bool unchanged = sameContent(watch, old.source) && sameIdentity(watch);
        outcome = unchanged ? removeDescriptionFile(table) : SaveOutcome::OpenFailed;
    } else {
        outcome = hostSaveStreamed(table.directory, table.descriptionFileName, [&](ByteSink& sink) {
            Writer w{table, plan, old.source, sink, {}};
            writeFile(w);
            model = std::move(w.model);
            needsUtf8 = w.needsUtf8;
            return !w.needsUtf8 && !w.readFailed && sameContent(watch, old.source);
        }, &checks);
    }
    closeOldFile(old);
    if (watch.changed) return refused(table, plan, false, true);
    table.modified = outcome == SaveOutcome::Saved ? 0 : 1;
    if (outcome == SaveOutcome::Saved) takeWrittenFile(table, plan, model, checks);
    return DescriptionSave{outcome, plan.namesSkipped, needsUtf8, false};
}

}  // namespace

DescriptionSave saveDescriptions(EntryTable& table, const SaveEncoding& chosen)
{
    // The directory listed, and the one the file lies in when a link leads elsewhere.
    DirectoryLock lock =
        hostLockDirectories({directoryPath(table.directory),
                             hostDirectoryOfSavedFile(hostPathIn(table.directory, table.descriptionFileName))});
    const DescriptionSave save = saveUnderLock(table, chosen);
    hostUnlockDirectories(lock);
    return save;
}

bool descriptionFileReplaceable(const EntryTable& table) { return !table.descriptionFileUnreadable; }

void unprotectDescriptionFile(const EntryTable& table)
{
    hostMakeWritable(table.directory, table.descriptionFileName);
}

void hideDescriptionFile(const EntryTable& table) { hostHideFile(table.directory, table.descriptionFileName); }

std::string descriptionFileBytes(EntryTable& table, int& namesSkipped, const SaveEncoding& chosen)
{
    // A file too big to hold, or no longer the one read, is not copied: the descriptions alone.
    OldFile old = openOldFile(table);
    const bool useFile = old.there && old.source.size <= kHeldImageBytes;
    SavePlan plan = planSave(table, chosen, useFile);
    if (plan.needsUtf8 && !chosen.forceUtf8) plan = planSave(table, SaveEncoding{true, chosen.widened}, useFile);
    namesSkipped = plan.namesSkipped;
    std::string bytes = imageInMemory(table, plan, old.source);
    closeOldFile(old);
    return bytes;
}

bool saveNeedsUtf8(EntryTable& table, std::optional<FileEncoding> widened)
{
    return planSave(table, SaveEncoding{false, widened}, true).needsUtf8;
}

std::optional<Text> textWideningTheFile(EntryTable& table, std::optional<FileEncoding> widened)
{
    if (table.descriptionFileExisted && table.descriptionEncoding != FileEncoding::Ascii) return std::nullopt;
    if (table.pageSetting.page || widened) return std::nullopt;
    trimTrailingBlanksOfRows(table);
    SavePlan plan;
    plan.from = table.descriptionEncoding;
    plan.useFile = table.descriptionFileExisted;
    gatherRows(plan, table);
    Text text = newText(plan, table);
    if (encodingForNewFile(text) == FileEncoding::Ascii) return std::nullopt;
    return text;
}

Text descriptionLine(const EntryTable& table, const DirEntry& entry)
{
    return newLineText(table, entry, FileEncoding::Utf8);
}
