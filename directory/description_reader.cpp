#include "directory/description_reader.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include "directory/description_file_name.hpp"
#include "directory/entry_lookup.hpp"
#include "directory/line_breaks.hpp"
#include "directory/line_scanner.hpp"
#include "directory/other_page_names.hpp"
#include "directory/page_choice.hpp"
#include "host/host_files.hpp"
#include "host/host_search.hpp"
#include "state/long_work.hpp"
#include "text/code_page.hpp"
#include "text/encoding_detection.hpp"
#include "text/utf8_codec.hpp"

namespace {

// Where the blanks before the description begin; npos for a line that carries none.
size_t nameEnd(const Text& line)
{
    if (!line.empty() && line[0] == U'"') {
        const size_t close = line.find(U'"', 1);
        return close == Text::npos ? close : close + 1;
    }
    return line.find(U' ');
}

size_t descriptionStart(const Text& line)
{
    size_t start = nameEnd(line);
    if (start == Text::npos) return start;
    while (start < line.size() && (line[start] == U' ' || line[start] == U'\t')) ++start;
    return start;
}

constexpr char32_t kExtensionMark = U'\x04';
constexpr uint64_t kReadWholeBytes = uint64_t(64) << 10;   // the line scanner takes it in one read anyway

// The names of the directory on disk, for a table that could not take them all.
struct HostNames {
    std::unordered_set<Text> exact;
    std::unordered_set<Text> folded;
    std::vector<Text> descriptionFiles;   // files whose folded name is "descript.ion"
};

struct ReadContext {
    EntryTable& table;
    FileEncoding encoding;
    EntryLookup lookup;
    bool keepLines = true;   // false: the bytes are not the table's description file
    int overLongCut = 0;
    std::string_view memory;   // the bytes themselves, when they are in memory
    // Lines of entries deleted in this session: a line that reads the same stays out.
    std::unordered_set<std::string_view> droppedLines;
    // When set, lines of names the directory does not hold are dropped and their names kept.
    std::vector<Text>* foreignNames = nullptr;
    LongWorkWatcher watcher = nullptr;
};
// The character code at byte offset i: one byte, or one UTF-16 code unit.
unsigned codeAt(std::string_view bytes, size_t i, FileEncoding encoding)
{
    const auto b = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    if (!isUtf16(encoding)) return b(i);
    return encoding == FileEncoding::Utf16Be ? (b(i) << 8) | b(i + 1) : b(i) | (b(i + 1) << 8);
}

size_t codeSize(FileEncoding encoding) { return isUtf16(encoding) ? 2 : 1; }

Text decodeBytes(std::string_view bytes, FileEncoding encoding) { return decodeEncodedText(bytes, encoding); }

size_t findExtensionMark(std::string_view bytes, size_t from, FileEncoding encoding)
{
    if (!isUtf16(encoding)) return from >= bytes.size() ? std::string_view::npos : bytes.find('\x04', from);
    for (size_t i = from; i + 2 <= bytes.size(); i += 2)
        if (codeAt(bytes, i, encoding) == kExtensionMark) return i;
    return std::string_view::npos;
}

HostNames readHostNames(const HostDirectory& directory)
{
    HostNames names;
    HostSearch search;
    HostListedName listed;
    // Names and which are directories are all it needs: no stat per name.
    for (PcError rc = hostListFirst(search, listed, directory); rc == PcError::NoError; rc = hostListNext(search, listed)) {
        Text name = decodeUtf8Lossless(listed.bytes);
        if (name == U"." || name == U"..") continue;
        if (isDescriptionFileName(name) && !listed.isDirectory) names.descriptionFiles.push_back(name);
        names.folded.insert(foldText(name));
        names.exact.insert(std::move(name));
    }
    hostFindClose(search);
    return names;
}

// Exact "DESCRIPT.ION" when it exists and is no directory; else the file of that name in
// another case (the first in code order when there are several); else "DESCRIPT.ION" for a
// new file.
Text descriptionFileNameOnDisk(const EntryTable& table, const HostNames& hostNames)
{
    // A directory of that name holds no descriptions; a file in another case may. A file the
    // listing just found needs no second look on disk.
    std::vector<Text> candidates = hostNames.descriptionFiles;
    bool listedFile = false;
    if (!table.truncated)
        for (const DirEntry& entry : table.entries)
            if (!entry.isDirectory && isDescriptionFileName(entryName(table, entry))) {
                candidates.push_back(entryName(table, entry));
                listedFile = listedFile || candidates.back() == kDescriptionFileName;
            }
    Text chosen;
    if (listedFile || (hostFileExists(table.directory, kDescriptionFileName) && !hostIsDirectory(table.directory, kDescriptionFileName)))
        chosen = kDescriptionFileName;
    else
        for (const Text& name : candidates)
            if (chosen.empty() || name < chosen) chosen = name;
    return chosen.empty() ? kDescriptionFileName : chosen;
}

// Another spelling of the file's name beside the one read; empty for none.
Text otherSpellingOnDisk(const EntryTable& table, const HostNames& hostNames)
{
    std::vector<Text> candidates = hostNames.descriptionFiles;
    if (!table.truncated)
        for (const DirEntry& entry : table.entries)
            if (!entry.isDirectory && isDescriptionFileName(entryName(table, entry))) candidates.push_back(entryName(table, entry));
    for (const Text& name : candidates)
        if (name != table.descriptionFileName) return name;
    return Text();
}

int lookUp(const EntryLookup& lookup, const Text& name, FileEncoding encoding)
{
    if (name.empty()) return -1;
    const int index = findEntry(lookup, name);
    if (index >= 0 || !isLegacyCodePage(encoding)) return index;
    return findEntry(lookup, hostNameOfLineName(name, encoding));
}

bool isHostName(const HostNames& names, const Text& name)
{
    return names.exact.count(name) > 0 || names.folded.count(foldText(name)) > 0;
}

// The names detection weighs: the table's, and with a cut table every name on disk.
NameMatcher entryNameMatcher(const EntryLookup& lookup, const HostNames& hostNames)
{
    return [&lookup, &hostNames](const Text& name) {
        return findEntry(lookup, name) >= 0 || isHostName(hostNames, name);
    };
}

// Where the line lies, for the entry it describes: an entry read again from a later line
// takes that one (the earlier stays in the file as it is).
void keepSourceLine(EntryTable& table, DirEntry& entry, const DescriptionLine& line)
{
    if (entry.sourceLine >= 0 && !table.lines[entry.sourceLine].dropped) {
        table.lines[entry.sourceLine] = line;
        return;
    }
    entry.sourceLine = static_cast<int>(table.lines.size());
    table.lines.push_back(line);
}

// The line names the entry it was matched to; the last line for a name wins, the earlier
// one stays in the file as it is.
void attachLine(ReadContext& ctx, int index, Text stored, Text extension, bool marked, const DescriptionLine& line)
{
    // A marked line stores its breaks as backslash-n; the table holds them as U+000A.
    Text description = descriptionFromStored(stored, marked);
    const bool cut = description.size() > static_cast<size_t>(kMaxDescription);
    if (cut) {
        ++ctx.overLongCut;
        description.resize(kMaxDescription);
    }
    DirEntry& entry = ctx.table.entries[index];
    if (ctx.keepLines) {
        keepSourceLine(ctx.table, entry, line);
        // The cut text is what a save writes.
        entry.edited = cut;
    } else if (cut || description != entryDescription(ctx.table, entry) || extension != entryExtension(ctx.table, entry)) {
        markEdited(entry);
    }
    setPackedTexts(ctx.table, entry, packText(description), packText(extension));
}

// The name of a line that names an entry, and where its description starts; -1 for none.
struct LineMatch {
    int index = -1;
    size_t descriptionStart = Text::npos;
};

LineMatch matchLine(const ReadContext& ctx, const Text& line)
{
    bool ok = false;
    const Text name = lineName(line, ok);
    if (ok) {
        const int index = lookUp(ctx.lookup, name, ctx.encoding);
        if (index >= 0) return LineMatch{index, descriptionStart(line)};
    }
    // A tab separates a bare name from its description as well, after the exact reading.
    if (line.empty() || line[0] == U'"') return LineMatch{};
    const size_t tab = line.find_first_of(U" \t");
    if (tab == Text::npos || line[tab] != U'\t') return LineMatch{};
    const int index = lookUp(ctx.lookup, line.substr(0, tab), ctx.encoding);
    if (index < 0) return LineMatch{};
    return LineMatch{index, line.find_first_not_of(U" \t", tab)};
}

Text descriptionAt(const Text& line, size_t start)
{
    if (start >= line.size()) return Text();
    const size_t mark = line.find(kExtensionMark, start);
    return line.substr(start, mark == Text::npos ? Text::npos : mark - start);
}

Text extensionAt(const Text& line, size_t start)
{
    if (start >= line.size()) return Text();
    const size_t mark = line.find(kExtensionMark, start);
    return mark == Text::npos ? Text() : line.substr(mark);
}

// Where a line's name ends, in bytes: after its closing quote, else at its first blank (with
// viaTab, at its first tab when that comes before any blank); npos for none. Blanks, tabs and
// quotes are never part of another character, so this holds in every encoding.
struct NameBounds {
    size_t begin = 0;
    size_t end = std::string_view::npos;
};

// The same on bytes, where the library's searches do it fast.
NameBounds byteNameBounds(std::string_view bytes, bool viaTab)
{
    constexpr size_t npos = std::string_view::npos;
    if (bytes.empty()) return {};
    if (bytes[0] == '"') {
        const size_t close = viaTab ? npos : bytes.find('"', 1);
        return close == npos ? NameBounds{} : NameBounds{1, close};
    }
    if (!viaTab) return NameBounds{0, bytes.find(' ')};
    const size_t tab = bytes.find('\t');
    if (tab == npos || bytes.substr(0, tab).find(' ') != npos) return {};
    return NameBounds{0, tab};
}

NameBounds nameBounds(std::string_view bytes, FileEncoding encoding, bool viaTab)
{
    if (!isUtf16(encoding)) return byteNameBounds(bytes, viaTab);
    const size_t step = codeSize(encoding);
    if (bytes.size() < step) return {};
    const bool quoted = codeAt(bytes, 0, encoding) == '"';
    if (quoted && viaTab) return {};
    for (size_t i = quoted ? step : 0; i + step <= bytes.size(); i += step) {
        const unsigned code = codeAt(bytes, i, encoding);
        if (quoted && code == '"') return NameBounds{step, i};
        if (quoted) continue;
        if (code == ' ') return viaTab ? NameBounds{} : NameBounds{0, i};
        if (code == '\t' && viaTab) return NameBounds{0, i};
    }
    return {};
}

bool namesAnEntry(const ReadContext& ctx, std::string_view name)
{
    if (name.empty()) return false;
    if (ctx.encoding == FileEncoding::Ascii || ctx.encoding == FileEncoding::Utf8 || ctx.encoding == FileEncoding::Utf8Bom) {
        // Valid UTF-8 is its own packed form.
        if (!anyHighByte(name) || isValidUtf8(name)) return findPackedEntry(ctx.lookup, name) >= 0;
    }
    return lookUp(ctx.lookup, decodeBytes(name, ctx.encoding), ctx.encoding) >= 0;
}

// Whether the line may name an entry, judged from the bytes of its name alone; the decoded
// line decides.
bool mayNameAnEntry(const ReadContext& ctx, std::string_view bytes)
{
    for (bool viaTab : {false, true}) {
        const NameBounds name = nameBounds(bytes, ctx.encoding, viaTab);
        if (name.end != std::string_view::npos && namesAnEntry(ctx, bytes.substr(name.begin, name.end - name.begin)))
            return true;
    }
    return false;
}

DescriptionLine lineRecord(const ScannedLine& line)
{
    return DescriptionLine{line.start, line.size, kNoFarData, line.end, false, false};
}

// Of a line longer than kWholeLineBytes only the head is decoded for its name and
// description; its data from 0x04 on is not held but copied from the file when it is saved.
bool readLongLine(ReadContext& ctx, const ScannedLine& line)
{
    const std::string_view bytes = line.bytes;
    const size_t cut = characterBoundary(bytes, kWholeLineBytes, ctx.encoding);
    const Text head = decodeBytes(bytes.substr(0, cut), ctx.encoding);
    const LineMatch match = matchLine(ctx, head);
    if (match.index < 0) return false;
    // The first 0x04 after the name is the first after the blanks that follow it; the name is
    // cut at its blank when that names the entry, else at its tab, as matchLine tried them.
    NameBounds name = nameBounds(bytes, ctx.encoding, false);
    const bool byBlank = name.end != std::string_view::npos &&
                         namesAnEntry(ctx, bytes.substr(name.begin, name.end - name.begin));
    if (!byBlank) name = nameBounds(bytes, ctx.encoding, true);
    const size_t from = name.end == std::string_view::npos ? 0 : name.end;
    const size_t inHead = findExtensionMark(bytes, from, ctx.encoding);
    const uint64_t mark = inHead != std::string_view::npos ? line.start + inHead : line.markAfterHead;
    DescriptionLine record = lineRecord(line);
    Text extension;
    if (mark != kNoFarData && !ctx.memory.empty() && !ctx.keepLines) {
        extension = decodeBytes(ctx.memory.substr(mark, line.start + line.size - mark), ctx.encoding);
    } else if (mark != kNoFarData) {
        record.farData = mark;
        record.farMarked = line.tail.ends_with(breakMarkerBytes(ctx.encoding));
    }
    const bool marked = extension.empty() ? record.farMarked : endsWithBreakMarker(extension, ctx.encoding);
    attachLine(ctx, match.index, descriptionAt(head, match.descriptionStart), std::move(extension), marked, record);
    return true;
}

void attachPacked(ReadContext& ctx, int index, std::string_view description, const DescriptionLine& record)
{
    DirEntry& entry = ctx.table.entries[index];
    keepSourceLine(ctx.table, entry, record);
    entry.edited = false;
    setPackedTexts(ctx.table, entry, description, {});
}

// A UTF-8 line without data after 0x04 is its own packed form: matched and attached on its
// bytes as matchLine and attachLine would on its text. -1 when it is not such a line or its
// description would be cut; else whether it named an entry.
int readPackedLine(ReadContext& ctx, const ScannedLine& line)
{
    const bool utf8 = ctx.encoding == FileEncoding::Ascii || ctx.encoding == FileEncoding::Utf8 ||
                      ctx.encoding == FileEncoding::Utf8Bom;
    const std::string_view bytes = line.bytes;
    if (!ctx.keepLines || !utf8 || !line.whole || line.mark != std::string_view::npos) return -1;
    if (line.highBytes && !isValidUtf8(bytes)) return -1;
    constexpr size_t npos = std::string_view::npos;
    const auto entryOf = [&ctx](std::string_view name) { return name.empty() ? -1 : findPackedEntry(ctx.lookup, name); };
    int index = -1;
    size_t start = npos;
    const NameBounds name = byteNameBounds(bytes, false);
    if (name.end != npos && (index = entryOf(bytes.substr(name.begin, name.end - name.begin))) >= 0) {
        start = bytes.find_first_not_of(" \t", name.end + (bytes[0] == '"' ? 1 : 0));
    } else if (!bytes.empty() && bytes[0] != '"') {
        // A tab separates a bare name from its description as well, after the exact reading:
        // a tab before the first blank.
        const size_t tab = bytes.substr(0, name.end).find('\t');
        if (tab == npos || (index = entryOf(bytes.substr(0, tab))) < 0) return 0;
        start = bytes.find_first_not_of(" \t", tab);
    }
    if (index < 0) return 0;
    const std::string_view description = start == npos ? std::string_view() : bytes.substr(start);
    // Without a byte >= 0x80 each byte is one character.
    const size_t length = line.highBytes ? packedLength(description) : description.size();
    if (length > static_cast<size_t>(kMaxDescription)) return -1;
    attachPacked(ctx, index, description, lineRecord(line));
    return 1;
}

// False when the line names no entry.
bool readLine(ReadContext& ctx, const ScannedLine& line)
{
    if (!line.whole) return readLongLine(ctx, line);
    const Text text = decodeBytes(line.bytes, ctx.encoding);
    const LineMatch match = matchLine(ctx, text);
    if (match.index < 0) return false;
    Text extension = extensionAt(text, match.descriptionStart);
    const bool marked = endsWithBreakMarker(extension, ctx.encoding);
    attachLine(ctx, match.index, descriptionAt(text, match.descriptionStart), std::move(extension), marked,
               lineRecord(line));
    return true;
}

// A line that names no entry but has a name of its own: left out of the next save, unless
// another code page spells an entry's name with it.
void dropForeignLine(ReadContext& ctx, const ScannedLine& line)
{
    const std::string_view bytes = line.bytes;
    const size_t cut = line.whole ? bytes.size() : characterBoundary(bytes, kWholeLineBytes, ctx.encoding);
    bool ok = false;
    Text name = lineName(decodeBytes(bytes.substr(0, cut), ctx.encoding), ok);
    if (!ok || name.empty() || namesEntryInAnyPage(ctx.lookup, bytes, ctx.encoding)) return;
    DescriptionLine record = lineRecord(line);
    record.dropped = true;
    ctx.table.lines.push_back(record);
    ctx.foreignNames->push_back(std::move(name));
}

// Where the lines lie: after the byte order mark, before a trailing end-of-file mark (which
// is set apart) and, in UTF-16, before a stray odd byte, which is no character (set apart
// too, and written back last).
struct FileLayout {
    uint64_t dataStart = 0;
    uint64_t dataEnd = 0;
    std::string endOfFileMark;
    std::string strayByte;
};

FileLayout layoutOf(const ByteSource& source, FileEncoding encoding)
{
    FileLayout layout;
    layout.dataStart = std::min<uint64_t>(byteOrderMark(encoding).size(), source.size);
    layout.dataEnd = source.size;
    const size_t step = codeSize(encoding);
    if (isUtf16(encoding) && (layout.dataEnd - layout.dataStart) % 2 != 0 &&
        readAt(source, layout.dataEnd - 1, 1, layout.strayByte) && layout.strayByte.size() == 1)
        --layout.dataEnd;
    std::string last;
    if (layout.dataEnd >= layout.dataStart + step && readAt(source, layout.dataEnd - step, step, last) &&
        last.size() == step && codeAt(last, 0, encoding) == 0x1A) {
        layout.endOfFileMark = last;
        layout.dataEnd -= step;
    }
    return layout;
}

std::optional<FileEncoding> markedEncoding(const ByteSource& source)
{
    std::string head;
    if (!readAt(source, 0, 3, head)) return std::nullopt;
    const FileEncoding detected = detectEncoding(head);
    const bool marked = detected == FileEncoding::Utf8Bom || isUtf16(detected);
    return marked ? std::optional<FileEncoding>(detected) : std::nullopt;
}

// One pass over the lines. With survey, the encoding is only assumed (a byte encoding whose
// names are their own packed form) and what detection needs is gathered; the pass gives up
// matching once the survey shows the assumption wrong. Returns false when the watcher
// stopped it (at table.readEnd).
struct Pass {
    bool survey = false;
    EncodingSurvey found;
    bool watched = true;
    bool fixedPage = false;   // a page fixed for the file: no survey beyond the first line in none
};

bool isByteName(FileEncoding encoding)
{
    return encoding == FileEncoding::Ascii || encoding == FileEncoding::Utf8 || encoding == FileEncoding::Utf8Bom;
}

void surveyScanned(Pass& pass, const ScannedLine& line, const FileLayout& layout, FileEncoding encoding)
{
    std::string_view text = line.bytes;
    const size_t mark = line.whole ? line.mark : findExtensionMark(text, 0, encoding);
    if (mark != std::string_view::npos) text = text.substr(0, mark);
    // The end-of-file mark belongs to the last line's text as detection reads it.
    const bool last = line.end == LineEnd::None && !layout.endOfFileMark.empty();
    if (last && mark == std::string_view::npos && line.whole)
        surveyLine(pass.found, std::string(text) + layout.endOfFileMark, line.highBytes, line.textIsUtf8);
    else
        surveyLine(pass.found, text, line.highBytes, line.textIsUtf8);
}

bool droppedHere(const ReadContext& ctx, const ScannedLine& line)
{
    return line.whole && !ctx.droppedLines.empty() && ctx.droppedLines.count(line.bytes) > 0;
}

// The entry a plain line names (as readPackedLine finds it) and where its description starts
// (npos for none); -1 for none.
int plainLineEntry(const ReadContext& ctx, std::string_view bytes, size_t& start)
{
    constexpr size_t npos = std::string_view::npos;
    if (bytes.empty()) return -1;
    int index = -1;
    size_t end = npos;
    if (bytes[0] == '"') {
        const void* close = bytes.size() > 1 ? std::memchr(bytes.data() + 1, '"', bytes.size() - 1) : nullptr;
        if (!close) return -1;
        end = static_cast<size_t>(static_cast<const char*>(close) - bytes.data());
        if (end == 1 || (index = findPackedEntry(ctx.lookup, bytes.substr(1, end - 1))) < 0) return -1;
        ++end;
    } else {
        const void* blank = std::memchr(bytes.data(), ' ', bytes.size());
        end = blank ? static_cast<size_t>(static_cast<const char*>(blank) - bytes.data()) : npos;
        if (end != npos && end > 0) index = findPackedEntry(ctx.lookup, bytes.substr(0, end));
        if (index < 0) {
            // A tab before the first blank ends the name as well, after the exact reading.
            const void* tab = std::memchr(bytes.data(), '\t', std::min(end, bytes.size()));
            if (!tab) return -1;
            end = static_cast<size_t>(static_cast<const char*>(tab) - bytes.data());
            if (end == 0 || (index = findPackedEntry(ctx.lookup, bytes.substr(0, end))) < 0) return -1;
        }
    }
    while (end < bytes.size() && (bytes[end] == ' ' || bytes[end] == '\t')) ++end;
    start = end < bytes.size() ? end : npos;
    return index;
}

// A plain line that named an entry, held until the run ends: the last line for a name wins,
// so of the lines a run has for one entry only the last is attached.
struct PendingLine {
    int32_t index = -1;
    uint32_t descriptionSize = 0;
    const char* description = nullptr;
    uint64_t start = 0;
    uint64_t size = 0;
    LineEnd end = LineEnd::None;
};

struct PendingLines {
    static constexpr size_t kSlots = 1024;   // by entry index; another entry in a slot is attached first
    std::vector<PendingLine> slots = std::vector<PendingLine>(kSlots);
    std::vector<uint32_t> taken;
};

void attachPending(ReadContext& ctx, PendingLine& line)
{
    attachPacked(ctx, line.index, std::string_view(line.description, line.descriptionSize),
                 DescriptionLine{line.start, line.size, kNoFarData, line.end, false, false});
    line.index = -1;
}

void holdLine(ReadContext& ctx, PendingLines& pending, const PendingLine& line)
{
    const uint32_t slot = static_cast<uint32_t>(line.index) % PendingLines::kSlots;
    PendingLine& held = pending.slots[slot];
    if (held.index < 0) pending.taken.push_back(slot);
    else if (held.index != line.index) attachPending(ctx, held);
    held = line;
}

void attachHeldLines(ReadContext& ctx, PendingLines& pending)
{
    for (const uint32_t slot : pending.taken)
        if (pending.slots[slot].index >= 0) attachPending(ctx, pending.slots[slot]);
    pending.taken.clear();
}

// The lines of a run without 0x04 and bytes >= 0x80, read on their bytes in one loop: a line
// that names no entry costs its end's search and its name's hash. Returns the end of what it
// took: a line too long to be whole, or whose description is cut, stops it.
uint64_t readPlainLines(ReadContext& ctx, PendingLines& pending, const LineScanner& scanner, uint64_t from,
                        uint64_t to, bool matching)
{
    const std::string_view run = bufferedBytes(scanner, from, to);
    const char* const base = run.data();
    size_t at = 0;
    int ends[2] = {0, 0};
    while (at < run.size()) {
        const char* lf = static_cast<const char*>(std::memchr(base + at, '\n', run.size() - at));
        const size_t lineEnd = static_cast<size_t>(lf - base);
        const bool crLf = lineEnd > at && base[lineEnd - 1] == '\r';
        const size_t size = lineEnd - at - (crLf ? 1 : 0);
        if (size > kWholeLineBytes) break;
        if (matching) {
            const std::string_view bytes(base + at, size);
            size_t start = std::string_view::npos;
            const int index = plainLineEntry(ctx, bytes, start);
            if (index >= 0) {
                const std::string_view description = start == std::string_view::npos ? std::string_view() : bytes.substr(start);
                if (description.size() > static_cast<size_t>(kMaxDescription)) break;
                holdLine(ctx, pending,
                         PendingLine{index, static_cast<uint32_t>(description.size()), description.data(), from + at,
                                     size, crLf ? LineEnd::CrLf : LineEnd::Lf});
            }
        }
        ++ends[crLf ? 1 : 0];
        at = lineEnd + 1;
    }
    // The held lines point into the buffer, which the next read moves.
    attachHeldLines(ctx, pending);
    ctx.table.lineEndCounts[static_cast<int>(LineEnd::Lf)] += ends[0];
    ctx.table.lineEndCounts[static_cast<int>(LineEnd::CrLf)] += ends[1];
    return from + at;
}

bool readPass(ReadContext& ctx, const ByteSource& source, const FileLayout& layout, uint64_t until, Pass& pass)
{
    EntryTable& table = ctx.table;
    LineScanner scanner = lineScanner(source, ctx.encoding, layout.dataStart, until);
    scanner.survey = pass.survey;
    if (pass.watched)
        scanner.keepGoing = [&source, &ctx](uint64_t done) {
            return longWorkGoesOn(ctx.watcher, WorkProgress{WorkProgress::Kind::Read, done, source.size});
        };
    bool matching = true;
    // Runs of plain lines are read in one loop; every other line comes from the scanner alone.
    const bool plainRuns = ctx.keepLines && isByteName(ctx.encoding) && ctx.droppedLines.empty() && !ctx.foreignNames;
    PendingLines pending;
    ScannedLine line;
    for (;;) {
        if (plainRuns)
            scanner.position = readPlainLines(ctx, pending, scanner, scanner.position, plainLinesEnd(scanner), matching);
        if (!nextScannedLine(scanner, line)) break;
        if (ctx.keepLines) ++table.lineEndCounts[static_cast<int>(line.end)];
        if (pass.survey) {
            surveyScanned(pass, line, layout, ctx.encoding);
            if (matching && !pass.found.textsAreUtf8) matching = false;
            if (!matching && (surveyComplete(pass.found) || pass.fixedPage)) break;
        }
        if (droppedHere(ctx, line)) {
            DescriptionLine record = lineRecord(line);
            record.dropped = true;
            table.lines.push_back(record);
        } else if (matching) {
            // A line that is its own packed form is matched once, on its bytes.
            const int packed = readPackedLine(ctx, line);
            const bool named = packed >= 0 ? packed == 1 : mayNameAnEntry(ctx, line.bytes) && readLine(ctx, line);
            if (!named && ctx.foreignNames) dropForeignLine(ctx, line);
        }
    }
    if (!scanner.stopped) return true;
    table.readEnd = scanner.stoppedAt;
    return false;
}

// What the first pass attached under an assumption that proved wrong is taken back.
void forgetPass(ReadContext& ctx)
{
    EntryTable& table = ctx.table;
    for (DirEntry& entry : table.entries) {
        if (entry.sourceLine < 0) continue;
        setPackedTexts(table, entry, {}, {});
        entry.edited = false;
        entry.sourceLine = -1;
    }
    table.lines.clear();
    std::fill(std::begin(table.lineEndCounts), std::end(table.lineEndCounts), 0);
    ctx.overLongCut = 0;
    if (ctx.foreignNames) ctx.foreignNames->clear();
}

void forgetFileModel(EntryTable& table)
{
    table.lines.clear();
    table.heldFileBytes.clear();
    table.fileBytesHeld = false;
    table.endOfFileMark.clear();
    table.strayByte.clear();
    table.dataEnd = 0;
    std::fill(std::begin(table.lineEndCounts), std::end(table.lineEndCounts), 0);
    table.readStopped = false;
    table.readEnd = 0;
    table.linesFileIdentity = FileIdentity{};
    table.linesChecksum = ContentChecksum{};
    for (DirEntry& entry : table.entries) entry.sourceLine = -1;
}

// The file's lines become the table's lines and descriptions; returns the over-long count.
int readSource(EntryTable& table, const ByteSource& source, const HostNames& hostNames,
               std::vector<Text>* foreignNames = nullptr, LongWorkWatcher watcher = nullptr)
{
    table.descriptionFileExisted = true;
    const std::optional<FileEncoding> marked = markedEncoding(source);
    ReadContext ctx{table, marked.value_or(FileEncoding::Utf8), makeEntryLookup(table), true, 0, {}, {}, foreignNames, watcher};
    for (const std::string& bytes : table.droppedLineBytes) ctx.droppedLines.insert(bytes);
    FileLayout layout = layoutOf(source, ctx.encoding);
    const ReadingPage fixed = readingPage(ctx.table);
    Pass first{!marked, {}, true, fixed.page && !fixed.chosen};
    bool whole = readPass(ctx, source, layout, layout.dataEnd, first);
    table.descriptionEncodingGuessed = false;
    if (!marked) {
        const NameMatcher matcher = entryNameMatcher(ctx.lookup, hostNames);
        EncodingChoice choice = surveyedChoice(first.found, matcher, fixed.chosen ? std::nullopt : fixed.page);
        if (fixed.chosen && isLegacyCodePage(choice.encoding)) {
            // The user's choice holds while the file's bytes and names do not disown it.
            if (chosenPageStillFits(first.found, matcher, *fixed.page)) choice = {*fixed.page};
            else forgetChosenPage(ctx.table.directory);
        }
        table.descriptionEncodingGuessed = choice.guessed;
        const FileEncoding encoding = choice.encoding;
        if (!isByteName(encoding)) {
            // Lines in a legacy page: read again, their names decoded through it.
            forgetPass(ctx);
            ctx.encoding = encoding;
            Pass again{false, {}, whole};
            whole = readPass(ctx, source, layout, whole ? layout.dataEnd : table.readEnd, again) && whole;
        }
        ctx.encoding = encoding;
    }
    table.descriptionEncoding = ctx.encoding;
    table.endOfFileMark = layout.endOfFileMark;
    table.strayByte = layout.strayByte;
    table.dataEnd = layout.dataEnd;
    table.readStopped = !whole;
    if (whole) table.readEnd = layout.dataEnd;
    return ctx.overLongCut;
}

// Attaches the lines of bytes in memory as edits, the table's lines untouched.
int attachFromMemory(EntryTable& table, std::string_view bytes, FileEncoding encoding)
{
    ReadContext ctx{table, encoding, makeEntryLookup(table), false, 0, bytes, {}};
    const ByteSource source = memorySource(bytes);
    const FileLayout layout = layoutOf(source, encoding);
    Pass pass{false, {}, false};
    readPass(ctx, source, layout, layout.dataEnd, pass);
    return ctx.overLongCut;
}

} // namespace

DescriptionLoad loadDescriptionFile(EntryTable& table, std::vector<Text>* foreignNames, LongWorkWatcher watcher)
{
    forgetFileModel(table);
    const HostNames hostNames = table.truncated ? readHostNames(table.directory) : HostNames{};
    table.descriptionFileName = descriptionFileNameOnDisk(table, hostNames);
    table.otherDescriptionFileName = otherSpellingOnDisk(table, hostNames);
    table.descriptionFileExisted = false;
    HostOpenRead file = hostOpenForReading(table.directory, table.descriptionFileName);
    table.descriptionFileUnreadable = file.status == ReadStatus::Unreadable;
    table.descriptionReadReason = file.reason;
    table.descriptionFileIdentity = file.identity;
    if (file.status != ReadStatus::Read) return DescriptionLoad{file.status, 0};
    table.linesFileIdentity = file.identity;
    // The checksum is taken of the bytes as they are read; a stopped read's covers what was read.
    ContentDigest digest = startDigest();
    file.source.digest = &digest;
    // A small file is read once, whole: its head, its last character and its lines come from
    // that one read rather than from one read each.
    std::string bytes;
    const bool inMemory = file.source.size <= kReadWholeBytes && readAt(file.source, 0, file.source.size, bytes) &&
                          bytes.size() == file.source.size;
    const int cut = readSource(table, inMemory ? memorySource(bytes) : file.source, hostNames, foreignNames, watcher);
    if (table.readStopped || digestUpTo(file.source, file.source.size)) table.linesChecksum = digestChecksum(digest);
    hostCloseSource(file.source);
    return DescriptionLoad{file.status, cut};
}

int takeDescriptionBytes(EntryTable& table, std::string bytes)
{
    forgetFileModel(table);
    table.heldFileBytes = std::move(bytes);
    table.fileBytesHeld = true;
    return readSource(table, memorySource(table.heldFileBytes), HostNames{});
}

int attachDescriptionBytes(EntryTable& table, std::string_view bytes)
{
    const EntryLookup lookup = makeEntryLookup(table);
    const HostNames noHostNames;
    const FileEncoding encoding =
        chooseFileEncoding(bytes, entryNameMatcher(lookup, noHostNames), readingPage(table).page);
    return attachFromMemory(table, bytes, encoding);
}

Text lineName(const Text& line, bool& ok)
{
    const size_t end = nameEnd(line);
    ok = end != Text::npos;
    if (!ok) return Text();
    return line[0] == U'"' ? line.substr(1, end - 2) : line.substr(0, end);
}
