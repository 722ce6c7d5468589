#include "directory/description_writer.hpp"

#include <optional>
#include "host/host_files.hpp"

namespace {

// What a save puts on disk.
struct FileImage {
    std::string bytes;            // byte order mark included
    FileEncoding encoding = FileEncoding::Ascii;
    int lines = 0;
    int namesSkipped = 0;
};

// A name the reader gives back from its line: no line break (it would start a line for
// another name), and no double quote where it would end or open the name early.
bool isWritableName(const Text& name)
{
    if (name.empty() || name.find_first_of(U"\r\n") != Text::npos) return false;
    if (name.find(U' ') != Text::npos) return name.find(U'"') == Text::npos;
    return name[0] != U'"';
}

// An untouched entry keeps the exact line it was read from; that also keeps a line that
// carries only other programs' data.
std::optional<Text> rowLine(DirEntry& entry)
{
    trimTrailingBlanks(entry.description);
    const bool untouched = entry.hasSourceLine && entry.description == entry.sourceDescription;
    if (untouched && !(entry.description.empty() && entry.extension.empty())) return entry.sourceLine;
    if (entry.description.empty()) return std::nullopt;
    return descriptionLine(entry);
}

// The file's own encoding when it can hold the text and the next read takes the bytes for
// that encoding again. A CP437 file whose remaining bytes happen to be valid UTF-8, or a UTF-8
// file without a mark that gained raw name bytes, would read back as something else: such a
// file is written as UTF-8 with the mark.
void encodeImage(FileImage& image, const EntryTable& table, const Text& text)
{
    image.encoding = table.descriptionFileExisted ? table.descriptionEncoding : encodingForNewFile(text);
    std::optional<std::string> body = encodeFileText(text, image.encoding);
    if (body) {
        const std::string bytes = byteOrderMark(image.encoding) + *body;
        if (decodeFileText(bytes, detectEncoding(bytes)) != text) body.reset();
    }
    if (!body) {
        image.encoding = encodingForNewFile(text);
        body = encodeFileText(text, image.encoding);
    }
    image.bytes = byteOrderMark(image.encoding) + body.value_or(std::string());
}

FileImage buildImage(EntryTable& table)
{
    FileImage image;
    Text text;
    for (int i = 0; i < table.count; ++i) {
        DirEntry& entry = table.entries[i];
        const std::optional<Text> line = rowLine(entry);
        if (!line) continue;
        if (!isWritableName(entry.name)) {
            ++image.namesSkipped;
            continue;
        }
        text += *line + U"\r\n";
        ++image.lines;
    }
    for (const Text& kept : table.keptLines) {
        text += kept + U"\r\n";
        ++image.lines;
    }
    if (image.lines > 0) encodeImage(image, table, text);
    return image;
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
    if (image.lines == 0) return removeDescriptionFile(table);
    return hostSaveFile(table.descriptionFileName, image.bytes);
}

} // namespace

DescriptionSave saveDescriptions(EntryTable& table)
{
    const FileImage image = buildImage(table);
    const SaveOutcome outcome = saveImage(table, image);
    table.modified = outcome == SaveOutcome::Saved ? 0 : 1;
    if (outcome == SaveOutcome::Saved) {
        table.descriptionFileExisted = image.lines > 0;
        table.descriptionEncoding = image.encoding;
        hideDescriptionFile(table);
    }
    return DescriptionSave{outcome, image.namesSkipped};
}

bool descriptionFileReplaceable(const EntryTable& table) { return !table.descriptionFileUnreadable; }

void unprotectDescriptionFile(const EntryTable& table)
{
    hostMakeWritable(table.descriptionFileName);
}

void hideDescriptionFile(const EntryTable&) {}

std::string descriptionFileBytes(EntryTable& table, int& namesSkipped)
{
    FileImage image = buildImage(table);
    namesSkipped = image.namesSkipped;
    return image.lines > 0 ? std::move(image.bytes) : std::string();
}

Text descriptionLine(const DirEntry& entry)
{
    const bool quoted = entry.name.find(U' ') != Text::npos;
    const Text name = quoted ? U"\"" + entry.name + U"\"" : entry.name;
    return name + U" " + entry.description + entry.extension;
}
