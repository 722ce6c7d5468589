#include "directory/description_reader.hpp"

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include "directory/description_file_name.hpp"
#include "directory/entry_lookup.hpp"
#include "host/host_files.hpp"
#include "text/cp437.hpp"
#include "text/utf16_codec.hpp"
#include "text/utf8_codec.hpp"

namespace {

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
    const HostNames& hostNames;
    std::unordered_map<Text, size_t> keptIndex;   // name -> its line in table.keptLines
    int overLongCut = 0;
};

bool isWide(FileEncoding encoding)
{
    return encoding == FileEncoding::Utf16Le || encoding == FileEncoding::Utf16Be;
}

// The character code at byte offset i: one byte, or one UTF-16 code unit.
unsigned codeAt(std::string_view bytes, size_t i, FileEncoding encoding)
{
    const auto b = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    if (!isWide(encoding)) return b(i);
    return encoding == FileEncoding::Utf16Be ? (b(i) << 8) | b(i + 1) : b(i) | (b(i + 1) << 8);
}

size_t codeSize(FileEncoding encoding) { return isWide(encoding) ? 2 : 1; }

Text decodeBytes(std::string_view bytes, FileEncoding encoding)
{
    switch (encoding) {
    case FileEncoding::Utf16Le: return decodeUtf16(bytes, false);
    case FileEncoding::Utf16Be: return decodeUtf16(bytes, true);
    case FileEncoding::Cp437: return decodeCp437(bytes);
    default: return decodeUtf8Lossless(bytes);
    }
}

// The next line of data from pos on, without its end (LF, CR LF, or a CR alone); false at the end.
bool nextLine(std::string_view data, size_t& pos, FileEncoding encoding, std::string_view& line)
{
    if (pos >= data.size()) return false;
    const size_t step = codeSize(encoding);
    size_t i = pos;
    unsigned code = 0;
    while (i + step <= data.size() && (code = codeAt(data, i, encoding)) != '\n' && code != '\r') i += step;
    if (i + step > data.size()) {
        line = data.substr(pos);
        pos = data.size();
        return true;
    }
    line = data.substr(pos, i - pos);
    pos = i + step;
    if (code == '\r' && pos + step <= data.size() && codeAt(data, pos, encoding) == '\n') pos += step;
    return true;
}

bool isUtf8Continuation(std::string_view bytes, size_t i)
{
    return (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
}

// A cut at or before want that splits no character, so both sides decode as in the whole.
size_t characterBoundary(std::string_view bytes, size_t want, FileEncoding encoding)
{
    if (isWide(encoding)) {
        want &= ~size_t(1);
        const bool highSurrogate = want >= 2 && (codeAt(bytes, want - 2, encoding) & 0xFC00) == 0xD800;
        return highSurrogate ? want - 2 : want;
    }
    if (encoding == FileEncoding::Cp437 || encoding == FileEncoding::Ascii) return want;
    // No valid sequence crosses a byte that is not a continuation byte; nor one preceded by
    // three continuation bytes.
    for (size_t p = want; p + 3 >= want && p > 0; --p)
        if (!isUtf8Continuation(bytes, p)) return p;
    return want;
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
        for (int i = 0; i < table.count; ++i)
            if (!table.entries[i].isDirectory && isDescriptionFileName(table.entries[i].name))
                candidates.push_back(table.entries[i].name);
    Text chosen;
    for (const Text& name : candidates)
        if (chosen.empty() || name < chosen) chosen = name;
    return chosen.empty() ? kDescriptionFileName : chosen;
}

// A CP437 line names a host file by its bytes when the name is not valid UTF-8.
Text hostNameOfCp437(const Text& name)
{
    const std::optional<std::string> bytes = encodeCp437(name);
    return bytes ? decodeUtf8Lossless(*bytes) : name;
}

int lookUp(const ReadContext& ctx, const Text& name)
{
    const int index = findEntry(ctx.lookup, name);
    if (index >= 0 || ctx.encoding != FileEncoding::Cp437) return index;
    return findEntry(ctx.lookup, hostNameOfCp437(name));
}

bool isHostName(const HostNames& names, const Text& name)
{
    return names.exact.count(name) > 0 || names.folded.count(foldText(name)) > 0;
}

// Only a table cut at 600 rows leaves existing entries out; otherwise an unmatched name
// names nothing that exists.
bool namesLeftOutEntry(const ReadContext& ctx, const Text& name)
{
    if (!ctx.table.truncated) return false;
    if (isHostName(ctx.hostNames, name)) return true;
    return ctx.encoding == FileEncoding::Cp437 && isHostName(ctx.hostNames, hostNameOfCp437(name));
}

// The last line for a name wins, as it does for entries of the table.
void keepLine(ReadContext& ctx, const Text& name, Text line)
{
    const auto [slot, isNew] = ctx.keptIndex.try_emplace(name, ctx.table.keptLines.size());
    if (isNew) ctx.table.keptLines.push_back(std::move(line));
    else ctx.table.keptLines[slot->second] = std::move(line);
}

// sourceLine is null when the line cannot be written back as it stands.
void attachLine(ReadContext& ctx, int index, Text description, Text extension, const Text* sourceLine)
{
    const bool cut = description.size() > static_cast<size_t>(kMaxDescription);
    if (cut) {
        ++ctx.overLongCut;
        description.resize(kMaxDescription);
    }
    DirEntry& entry = ctx.table.entries[index];
    entry.extension = std::move(extension);
    entry.hasSourceLine = sourceLine != nullptr && !cut;
    entry.sourceLine = entry.hasSourceLine ? *sourceLine : Text();
    entry.sourceDescription = entry.hasSourceLine ? description : Text();
    attachDescription(ctx.table, index, description);
}

void readLongLine(ReadContext& ctx, std::string_view bytes)
{
    const size_t cut = characterBoundary(bytes, kWholeLineBytes, ctx.encoding);
    const Text head = decodeBytes(bytes.substr(0, cut), ctx.encoding);
    bool ok = false;
    const Text name = lineName(head, ok);
    if (!ok) return;
    const int index = lookUp(ctx, name);
    if (index < 0) {
        if (namesLeftOutEntry(ctx, name)) keepLine(ctx, name, decodeBytes(bytes, ctx.encoding));
        return;
    }
    Text extension = lineExtension(head);
    if (!extension.empty()) {
        extension += decodeBytes(bytes.substr(cut), ctx.encoding);
    } else {
        const size_t mark = findExtensionMark(bytes, cut, ctx.encoding);
        if (mark != std::string_view::npos) extension = decodeBytes(bytes.substr(mark), ctx.encoding);
    }
    attachLine(ctx, index, lineDescription(head), std::move(extension), nullptr);
}

void readLine(ReadContext& ctx, std::string_view bytes)
{
    if (bytes.size() > kWholeLineBytes) {
        readLongLine(ctx, bytes);
        return;
    }
    Text line = decodeBytes(bytes, ctx.encoding);
    bool ok = false;
    const Text name = lineName(line, ok);
    if (!ok) return;
    const int index = lookUp(ctx, name);
    if (index >= 0) attachLine(ctx, index, lineDescription(line), lineExtension(line), &line);
    else if (namesLeftOutEntry(ctx, name)) keepLine(ctx, name, std::move(line));
}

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
    while (start < line.size() && line[start] == U' ') ++start;
    return start;
}

// Returns how many descriptions were cut.
int readLines(EntryTable& table, std::string_view file, FileEncoding encoding, const HostNames& hostNames)
{
    ReadContext ctx{table, encoding, makeEntryLookup(table), hostNames, {}};
    std::string_view data(file);
    data.remove_prefix(byteOrderMark(ctx.encoding).size());
    // A stray odd byte at the end of a UTF-16 file is no character; written back after other
    // lines it would shift every unit behind it, so it is left out.
    if (isWide(ctx.encoding) && data.size() % 2 != 0) data.remove_suffix(1);
    std::string_view line;
    for (size_t pos = 0; nextLine(data, pos, ctx.encoding, line);) readLine(ctx, line);
    return ctx.overLongCut;
}

} // namespace

DescriptionLoad loadDescriptionFile(EntryTable& table)
{
    table.keptLines.clear();
    const HostNames hostNames = table.truncated ? readHostNames() : HostNames{};
    table.descriptionFileName = descriptionFileNameOnDisk(table, hostNames);
    table.descriptionFileExisted = false;
    const HostFileRead file = hostReadFile(table.descriptionFileName);
    table.descriptionFileUnreadable = file.status == ReadStatus::Unreadable;
    table.descriptionReadReason = file.reason;
    if (file.status != ReadStatus::Read) return DescriptionLoad{file.status, 0};
    table.descriptionFileExisted = true;
    table.descriptionEncoding = detectEncoding(file.bytes);
    return DescriptionLoad{file.status, readLines(table, file.bytes, table.descriptionEncoding, hostNames)};
}

int attachDescriptionBytes(EntryTable& table, std::string_view bytes)
{
    return readLines(table, bytes, detectEncoding(bytes), HostNames{});
}

Text lineName(const Text& line, bool& ok)
{
    const size_t end = nameEnd(line);
    ok = end != Text::npos;
    if (!ok) return Text();
    return line[0] == U'"' ? line.substr(1, end - 2) : line.substr(0, end);
}

Text lineDescription(const Text& line)
{
    const size_t start = descriptionStart(line);
    if (start == Text::npos) return Text();
    const size_t mark = line.find(kExtensionMark, start);
    return line.substr(start, mark == Text::npos ? Text::npos : mark - start);
}

Text lineExtension(const Text& line)
{
    const size_t start = descriptionStart(line);
    if (start == Text::npos) return Text();
    const size_t mark = line.find(kExtensionMark, start);
    return mark == Text::npos ? Text() : line.substr(mark);
}

void attachDescription(EntryTable& table, int index, const Text& text)
{
    table.entries[index].description = text;
}
