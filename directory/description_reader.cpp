#include "directory/description_reader.hpp"

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include "directory/description_file_name.hpp"
#include "directory/entry_lookup.hpp"
#include "directory/line_breaks.hpp"
#include "host/host_files.hpp"
#include "state/program_settings.hpp"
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
// Lines up to this many bytes are decoded whole. Of a longer line only this much is read
// for its name and description; its extension area is still kept whole.
constexpr size_t kWholeLineBytes = 1 << 20;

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

// The next line of data from pos on, its end (LF, CR LF, a CR alone, or none) apart; false at
// the end.
bool nextLine(std::string_view data, size_t& pos, FileEncoding encoding, std::string_view& line,
              std::string_view& end)
{
    if (pos >= data.size()) return false;
    const size_t step = codeSize(encoding);
    size_t i = pos;
    unsigned code = 0;
    while (i + step <= data.size() && (code = codeAt(data, i, encoding)) != '\n' && code != '\r') i += step;
    if (i + step > data.size()) {
        line = data.substr(pos);
        end = std::string_view();
        pos = data.size();
        return true;
    }
    line = data.substr(pos, i - pos);
    size_t next = i + step;
    if (code == '\r' && next + step <= data.size() && codeAt(data, next, encoding) == '\n') next += step;
    end = data.substr(i, next - i);
    pos = next;
    return true;
}

// A cut at or before want that splits no character, so both sides decode as in the whole.
size_t characterBoundary(std::string_view bytes, size_t want, FileEncoding encoding)
{
    if (isUtf16(encoding)) {
        want &= ~size_t(1);
        const bool highSurrogate = want >= 2 && (codeAt(bytes, want - 2, encoding) & 0xFC00) == 0xD800;
        return highSurrogate ? want - 2 : want;
    }
    if (encoding == FileEncoding::Utf8 || encoding == FileEncoding::Utf8Bom) {
        // No valid sequence crosses a byte that is not a continuation byte; nor one preceded
        // by three continuation bytes.
        for (size_t p = want; p + 3 >= want && p > 0; --p)
            if (!isUtf8Continuation(static_cast<unsigned char>(bytes[p]))) return p;
        return want;
    }
    if (!isMultiByteCodePage(encoding)) return want;
    // A byte below 0x40 is never a trail byte: cut after the last
    // such byte before want, then step whole characters up to want.
    size_t p = want;
    while (p > 0 && static_cast<unsigned char>(bytes[p - 1]) >= 0x40) --p;
    while (p < want) {
        const size_t size = codePageCharLength(bytes, p, encoding);
        if (p + size > want) break;
        p += size;
    }
    return p;
}

size_t findExtensionMark(std::string_view bytes, size_t from, FileEncoding encoding)
{
    const size_t step = codeSize(encoding);
    for (size_t i = from; i + step <= bytes.size(); i += step)
        if (codeAt(bytes, i, encoding) == kExtensionMark) return i;
    return std::string_view::npos;
}

HostNames readHostNames()
{
    HostNames names;
    HostSearch search;
    HostFileInfo info;
    for (PcError rc = hostFindFirst(search, info); rc == PcError::NoError; rc = hostFindNext(search, info)) {
        if (info.name == U"." || info.name == U"..") continue;
        if (isDescriptionFileName(info.name) && !(info.attributes & FILE_DIRECTORY))
            names.descriptionFiles.push_back(info.name);
        names.folded.insert(foldText(info.name));
        names.exact.insert(std::move(info.name));
    }
    hostFindClose(search);
    return names;
}

// Exact "DESCRIPT.ION" when it exists and is no directory; else the file of that name in
// another case (the first in code order when there are several); else "DESCRIPT.ION" for a
// new file.
Text descriptionFileNameOnDisk(const EntryTable& table, const HostNames& hostNames)
{
    // A directory of that name holds no descriptions; a file in another case may.
    const bool exactFile = hostFileExists(kDescriptionFileName) && !hostIsDirectory(kDescriptionFileName);
    if (exactFile) return kDescriptionFileName;
    std::vector<Text> candidates = hostNames.descriptionFiles;
    if (!table.truncated)
        for (const DirEntry& entry : table.entries)
            if (!entry.isDirectory && isDescriptionFileName(entryName(entry)))
                candidates.push_back(entryName(entry));
    Text chosen;
    for (const Text& name : candidates)
        if (chosen.empty() || name < chosen) chosen = name;
    return chosen.empty() ? kDescriptionFileName : chosen;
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

// The line names the entry it was matched to; the last line for a name wins, the earlier
// one stays in the file as it is.
void attachLine(ReadContext& ctx, int index, Text stored, Text extension, int line)
{
    // A marked line stores its breaks as backslash-n; the table holds them as U+000A.
    Text description = descriptionFromStored(stored, endsWithBreakMarker(extension, ctx.encoding));
    const bool cut = description.size() > static_cast<size_t>(kMaxDescription);
    if (cut) {
        ++ctx.overLongCut;
        description.resize(kMaxDescription);
    }
    DirEntry& entry = ctx.table.entries[index];
    if (ctx.keepLines) {
        entry.sourceLine = line;
        // The cut text is what a save writes.
        entry.edited = cut;
    } else if (cut || description != entryDescription(entry) || extension != entryExtension(entry)) {
        markEdited(entry);
    }
    setEntryExtension(entry, extension);
    attachDescription(ctx.table, index, description);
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

// Of a line longer than kWholeLineBytes only the head is decoded for its name and
// description; its extension area is still taken whole.
void readLongLine(ReadContext& ctx, std::string_view bytes, int line)
{
    const size_t cut = characterBoundary(bytes, kWholeLineBytes, ctx.encoding);
    const Text head = decodeBytes(bytes.substr(0, cut), ctx.encoding);
    const LineMatch match = matchLine(ctx, head);
    if (match.index < 0) return;
    Text extension = extensionAt(head, match.descriptionStart);
    if (!extension.empty()) {
        extension += decodeBytes(bytes.substr(cut), ctx.encoding);
    } else {
        const size_t mark = findExtensionMark(bytes, cut, ctx.encoding);
        if (mark != std::string_view::npos) extension = decodeBytes(bytes.substr(mark), ctx.encoding);
    }
    attachLine(ctx, match.index, descriptionAt(head, match.descriptionStart), std::move(extension), line);
}

void readLine(ReadContext& ctx, std::string_view bytes, int line)
{
    if (bytes.size() > kWholeLineBytes) {
        readLongLine(ctx, bytes, line);
        return;
    }
    const Text text = decodeBytes(bytes, ctx.encoding);
    const LineMatch match = matchLine(ctx, text);
    if (match.index < 0) return;
    attachLine(ctx, match.index, descriptionAt(text, match.descriptionStart),
               extensionAt(text, match.descriptionStart), line);
}

// The data between the byte order mark and a trailing end-of-file mark, which is set apart.
std::string_view lineData(std::string_view file, FileEncoding encoding, std::string* endOfFileMark)
{
    std::string_view data(file);
    data.remove_prefix(byteOrderMark(encoding).size());
    // A stray odd byte at the end of a UTF-16 file is no character; written back after other
    // lines it would shift every unit behind it, so it is left out.
    if (isUtf16(encoding) && data.size() % 2 != 0) data.remove_suffix(1);
    const size_t step = codeSize(encoding);
    if (data.size() >= step && codeAt(data, data.size() - step, encoding) == 0x1A) {
        if (endOfFileMark) *endOfFileMark = std::string(data.substr(data.size() - step));
        data.remove_suffix(step);
    }
    return data;
}

// Returns how many descriptions were cut. With keepLines, file is table.fileBytes and the
// table takes every line of it.
int readLines(EntryTable& table, std::string_view file, FileEncoding encoding, bool keepLines)
{
    ReadContext ctx{table, encoding, makeEntryLookup(table), keepLines};
    if (keepLines) {
        table.lines.clear();
        table.endOfFileMark.clear();
    }
    const std::string_view data = lineData(file, encoding, keepLines ? &table.endOfFileMark : nullptr);
    std::string_view line;
    std::string_view end;
    for (size_t pos = 0; nextLine(data, pos, ctx.encoding, line, end);) {
        const int index = static_cast<int>(table.lines.size());
        if (keepLines) {
            const size_t start = static_cast<size_t>(line.data() - file.data());
            table.lines.push_back(DescriptionLine{start, line.size(), static_cast<uint8_t>(end.size())});
        }
        readLine(ctx, line, index);
    }
    return ctx.overLongCut;
}

// Lines end at LF or CR: their count bounds the lines, so the list is allocated once.
size_t lineCountBound(std::string_view bytes)
{
    size_t count = 1;
    for (size_t i = 0; i < bytes.size(); ++i)
        count += bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'));
    return count;
}

void forgetFileModel(EntryTable& table)
{
    table.lines.clear();
    table.fileBytes.clear();
    table.endOfFileMark.clear();
    for (DirEntry& entry : table.entries) entry.sourceLine = -1;
}

// The file's bytes become the table's lines and descriptions; returns the over-long count.
int takeFileBytes(EntryTable& table, std::string bytes, const HostNames& hostNames)
{
    table.descriptionFileExisted = true;
    const EntryLookup lookup = makeEntryLookup(table);
    table.descriptionEncoding =
        chooseFileEncoding(bytes, entryNameMatcher(lookup, hostNames), programSettings.codePage);
    table.fileBytes = std::move(bytes);
    table.lines.reserve(lineCountBound(table.fileBytes));
    return readLines(table, table.fileBytes, table.descriptionEncoding, true);
}

} // namespace

DescriptionLoad loadDescriptionFile(EntryTable& table)
{
    forgetFileModel(table);
    const HostNames hostNames = table.truncated ? readHostNames() : HostNames{};
    table.descriptionFileName = descriptionFileNameOnDisk(table, hostNames);
    table.descriptionFileExisted = false;
    HostFileRead file = hostReadFile(table.descriptionFileName);
    table.descriptionFileUnreadable = file.status == ReadStatus::Unreadable;
    table.descriptionReadReason = file.reason;
    table.descriptionFileIdentity = file.identity;
    if (file.status != ReadStatus::Read) return DescriptionLoad{file.status, 0};
    return DescriptionLoad{file.status, takeFileBytes(table, std::move(file.bytes), hostNames)};
}

int takeDescriptionBytes(EntryTable& table, std::string bytes)
{
    forgetFileModel(table);
    return takeFileBytes(table, std::move(bytes), HostNames{});
}

int attachDescriptionBytes(EntryTable& table, std::string_view bytes)
{
    const EntryLookup lookup = makeEntryLookup(table);
    const HostNames noHostNames;
    const FileEncoding encoding =
        chooseFileEncoding(bytes, entryNameMatcher(lookup, noHostNames), programSettings.codePage);
    return readLines(table, bytes, encoding, false);
}

Text lineName(const Text& line, bool& ok)
{
    const size_t end = nameEnd(line);
    ok = end != Text::npos;
    if (!ok) return Text();
    return line[0] == U'"' ? line.substr(1, end - 2) : line.substr(0, end);
}

void attachDescription(EntryTable& table, int index, const Text& text)
{
    setEntryDescription(table.entries[index], text);
}
