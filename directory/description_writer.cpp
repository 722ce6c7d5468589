#include "directory/description_writer.hpp"

#include <cassert>
#include <map>
#include <optional>
#include "directory/line_breaks.hpp"
#include "host/host_files.hpp"
#include "state/program_settings.hpp"

namespace {

// What a save puts on disk, and the line model the table holds once it is there.
struct FileImage {
    std::string bytes;                 // byte order mark and end-of-file mark included
    FileEncoding encoding = FileEncoding::Ascii;
    std::vector<DescriptionLine> lines;   // into bytes
    std::vector<int> entryLines;       // per row of the table: its line in lines, -1 for none
    std::string endOfFileMark;
    int namesSkipped = 0;
    bool needsUtf8 = false;
};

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
    if (name.empty() || name.find_first_of(U"\r\n") != Text::npos) return false;
    if (isUtf16(encoding) && holdsSurrogate(name)) return false;
    if (needsQuotes(name)) return name.find(U'"') == Text::npos;
    return name[0] != U'"';
}

namespace {

// The name as the line spells it (quotes included): an edit keeps it byte for byte.
Text nameToken(const Text& line, const DirEntry& entry)
{
    if (!line.empty() && line[0] == U'"') {
        const size_t close = line.find(U'"', 1);
        if (close != Text::npos) return line.substr(0, close + 1);
    }
    const Text token = line.substr(0, line.find(U' '));
    const size_t tab = token.find(U'\t');
    // The reader took the part before a tab only when the whole token named nothing.
    if (tab != Text::npos && foldText(token) != foldText(entryName(entry))) return token.substr(0, tab);
    return token;
}

// The encoding the lines are written in; for a new or all-ASCII file, the one its new text
// needs.
FileEncoding targetEncoding(const EntryTable& table, bool forceUtf8, const Text& newText)
{
    if (forceUtf8) return FileEncoding::Utf8Bom;
    if (table.descriptionFileExisted && table.descriptionEncoding != FileEncoding::Ascii)
        return table.descriptionEncoding;
    return encodingForNewFile(newText, programSettings.codePage);
}

// The text of an edited entry's line written in encoding; nullopt when the line goes (nothing
// left to keep).
std::optional<Text> editedLineText(const EntryTable& table, const DirEntry& entry, FileEncoding encoding)
{
    if (entry.description.empty() && entry.extension.empty()) return std::nullopt;
    const Text line = decodeEncodedText(lineBytes(table, table.lines[entry.sourceLine]), table.descriptionEncoding);
    return nameToken(line, entry) + U" " +
           storedDescriptionAndExtension(entryDescription(entry), entryExtension(entry), table.descriptionEncoding,
                                         encoding);
}

// The line of an entry that had none, written in encoding.
Text newLineText(const DirEntry& entry, FileEncoding encoding)
{
    const Text bare = entryName(entry);
    const Text name = needsQuotes(bare) ? U"\"" + bare + U"\"" : bare;
    return name + U" " + storedDescriptionAndExtension(entryDescription(entry), entryExtension(entry), encoding, encoding);
}

// The most frequent line end of the file; empty for a file without any.
std::string dominantEnd(const EntryTable& table)
{
    std::map<std::string_view, int> counts;
    for (const DescriptionLine& line : table.lines)
        if (line.endSize > 0) ++counts[lineEnd(table, line)];
    std::string best;
    int most = 0;
    for (const auto& [end, count] : counts)
        if (count > most) best = std::string(end), most = count;
    return best;
}

// Bytes of the file's own encoding, as the target encoding writes them.
// A marker of line breaks at the end stays the bytes 0x04 0xC2.
std::optional<std::string> recoded(std::string_view bytes, const EntryTable& table, FileEncoding target)
{
    if (target == table.descriptionEncoding) return std::string(bytes);
    const Text text = decodeEncodedText(bytes, table.descriptionEncoding);
    return encodeFileText(recodedBreakMarker(text, table.descriptionEncoding, target), target);
}

// Collects what each row contributes: its own line rewritten, or its new line at the end.
struct ImageBuilder {
    EntryTable& table;
    FileImage image;
    std::vector<int> owner;                               // per line: the row it belongs to, -1
    std::vector<int> appended;                            // rows that had no line
};

void gatherRows(ImageBuilder& b)
{
    EntryTable& table = b.table;
    b.owner.assign(table.lines.size(), -1);
    b.image.entryLines.assign(table.entries.size(), -1);
    for (int i = 0; i < entryCount(table); ++i) {
        DirEntry& entry = table.entries[i];
        // Blanks are one byte each, packed as well.
        while (!entry.description.empty() && entry.description.back() == ' ') entry.description.pop_back();
        if (entry.sourceLine >= 0) {
            b.owner[entry.sourceLine] = i;
            continue;
        }
        if (entry.description.empty()) continue;
        b.appended.push_back(i);
    }
}

// Writes text in the target encoding, or records that the page cannot hold it.
std::string encoded(ImageBuilder& b, const Text& text)
{
    std::optional<std::string> bytes = encodeFileText(text, b.image.encoding);
    if (!bytes) b.image.needsUtf8 = true;
    return bytes.value_or(std::string());
}

void addLine(ImageBuilder& b, std::string_view bytes, std::string_view end, int row)
{
    if (row >= 0) b.image.entryLines[row] = static_cast<int>(b.image.lines.size());
    assert(end.size() <= 4);
    b.image.lines.push_back(DescriptionLine{b.image.bytes.size(), bytes.size(), static_cast<uint8_t>(end.size())});
    b.image.bytes += bytes;
    b.image.bytes += end;
}

// The line as the target encoding writes it; the same bytes when the encoding stays.
void addReadLine(ImageBuilder& b, const DescriptionLine& line, std::string_view end, int row)
{
    if (b.image.encoding == b.table.descriptionEncoding) {
        addLine(b, lineBytes(b.table, line), end, row);
        return;
    }
    const std::optional<std::string> bytes = recoded(lineBytes(b.table, line), b.table, b.image.encoding);
    if (!bytes) b.image.needsUtf8 = true;
    addLine(b, bytes.value_or(std::string()), end, row);
}

void writeReadLines(ImageBuilder& b)
{
    const EntryTable& table = b.table;
    for (size_t i = 0; i < table.lines.size(); ++i) {
        const DescriptionLine& line = table.lines[i];
        if (line.dropped) continue;
        const int row = b.owner[i];
        const std::string end = recoded(lineEnd(table, line), table, b.image.encoding).value_or(std::string());
        if (row < 0 || !table.entries[row].edited) {
            addReadLine(b, line, end, row);
            continue;
        }
        const std::optional<Text> text = editedLineText(table, table.entries[row], b.image.encoding);
        if (text) addLine(b, encoded(b, *text), end, row);
    }
}

// The file's most frequent line end in the target encoding; CR LF for a file that has none.
std::string newLineEnd(ImageBuilder& b)
{
    const std::string fileEnd = dominantEnd(b.table);
    return fileEnd.empty() ? encoded(b, U"\r\n") : recoded(fileEnd, b.table, b.image.encoding).value_or("");
}

void endLastLine(ImageBuilder& b, const std::string& end)
{
    if (b.image.lines.empty() || b.image.lines.back().endSize != 0) return;
    b.image.lines.back().endSize = static_cast<uint8_t>(end.size());
    b.image.bytes += end;
}

// The reader takes a final 0x1A for the end-of-file mark: a last line that ends in one, with
// no mark after it, takes a line end so that the character stays part of its description.
void keepFinalControlZ(ImageBuilder& b)
{
    if (!b.image.endOfFileMark.empty()) return;
    const std::string controlZ = encodeFileText(U"\x1A", b.image.encoding).value_or("\x1A");
    if (b.image.bytes.size() > byteOrderMark(b.image.encoding).size() && b.image.bytes.ends_with(controlZ))
        endLastLine(b, newLineEnd(b));
}

void writeNewLines(ImageBuilder& b)
{
    if (b.appended.empty()) return;
    const std::string end = newLineEnd(b);
    // The last line had no end: it takes one before the new lines follow.
    endLastLine(b, end);
    for (int row : b.appended) {
        const DirEntry& entry = b.table.entries[row];
        if (!isWritableName(entryName(entry), b.image.encoding)) {
            ++b.image.namesSkipped;
            continue;
        }
        addLine(b, encoded(b, newLineText(entry, b.image.encoding)), end, row);
    }
}

// What the edits add to the file, for the encoding a new or all-ASCII file takes.
Text newText(const ImageBuilder& b)
{
    Text text;
    for (int row : b.appended) text += newLineText(b.table.entries[row], FileEncoding::Utf8);
    for (const DirEntry& entry : b.table.entries) {
        if (entry.sourceLine < 0 || !entry.edited) continue;
        const Text description = entryDescription(entry);
        text += description;
        // The marker's second byte has no ASCII form.
        if (hasLineBreaks(description)) text += breakMarker(FileEncoding::Utf8);
    }
    return text;
}

FileImage buildImage(EntryTable& table, bool forceUtf8)
{
    ImageBuilder b{table, {}, {}, {}};
    gatherRows(b);
    const Text added = newText(b);
    b.image.encoding = targetEncoding(table, forceUtf8, added);
    b.image.bytes = byteOrderMark(b.image.encoding);
    b.image.bytes.reserve(table.fileBytes.size() + added.size() * 4 + 64);
    b.image.lines.reserve(table.lines.size() + b.appended.size());
    writeReadLines(b);
    writeNewLines(b);
    if (b.image.needsUtf8 || b.image.lines.empty()) {
        b.image.bytes.clear();
        return b.image;
    }
    b.image.endOfFileMark = recoded(table.endOfFileMark, table, b.image.encoding).value_or(std::string());
    keepFinalControlZ(b);
    b.image.bytes += b.image.endOfFileMark;
    return b.image;
}

// The table's line model becomes the file as written.
void takeImage(EntryTable& table, FileImage& image)
{
    table.descriptionFileExisted = !image.lines.empty();
    table.descriptionEncoding = image.encoding;
    table.fileBytes = std::move(image.bytes);
    table.lines = std::move(image.lines);
    table.endOfFileMark = std::move(image.endOfFileMark);
    for (int i = 0; i < entryCount(table); ++i) {
        table.entries[i].sourceLine = image.entryLines[i];
        table.entries[i].edited = false;
    }
}

// Nothing to describe: no file. A file that stays would still carry the removed descriptions.
SaveOutcome removeDescriptionFile(const EntryTable& table)
{
    const PcError rc = hostDelete(table.descriptionFileName);
    const bool gone = rc == PcError::NoError || rc == PcError::FileNotFound || rc == PcError::PathNotFound;
    return gone ? SaveOutcome::Saved : SaveOutcome::OpenFailed;
}

SaveOutcome saveImage(const EntryTable& table, const FileImage& image)
{
    if (!descriptionFileReplaceable(table)) return SaveOutcome::OpenFailed;
    unprotectDescriptionFile(table);
    if (image.lines.empty()) return removeDescriptionFile(table);
    return hostSaveFile(table.descriptionFileName, image.bytes);
}

} // namespace

DescriptionSave saveDescriptions(EntryTable& table, bool forceUtf8)
{
    FileImage image = buildImage(table, forceUtf8);
    if (image.needsUtf8) {
        table.modified = 1;
        return DescriptionSave{SaveOutcome::OpenFailed, image.namesSkipped, true};
    }
    const SaveOutcome outcome = saveImage(table, image);
    table.modified = outcome == SaveOutcome::Saved ? 0 : 1;
    if (outcome == SaveOutcome::Saved) {
        takeImage(table, image);
        hideDescriptionFile(table);
    }
    return DescriptionSave{outcome, image.namesSkipped, false};
}

bool descriptionFileReplaceable(const EntryTable& table) { return !table.descriptionFileUnreadable; }

void unprotectDescriptionFile(const EntryTable& table)
{
    hostMakeWritable(table.descriptionFileName);
}

void hideDescriptionFile(const EntryTable&) {}

std::string descriptionFileBytes(EntryTable& table, int& namesSkipped, bool forceUtf8)
{
    FileImage image = buildImage(table, forceUtf8);
    if (image.needsUtf8 && !forceUtf8) image = buildImage(table, true);
    namesSkipped = image.namesSkipped;
    return std::move(image.bytes);
}

bool saveNeedsUtf8(EntryTable& table) { return buildImage(table, false).needsUtf8; }

Text descriptionLine(const DirEntry& entry) { return newLineText(entry, FileEncoding::Utf8); }
