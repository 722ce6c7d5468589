/*
 * Turns the edited rows of an entry table into the bytes of a line-based file and turns such bytes
 * back into a ParkedFile. On the way out, parkedFileOfTable collects the rows and parkedFileBytes
 * writes them, passing row fields and dropped lines through escaped so that no tab or newline in
 * them can be taken for a separator. On the way in, parseParkedFile splits first and unescapes
 * afterwards; the other order would break fields at restored tabs. Reader and writer share
 * kFirstLine, so a change to the layout has to be made on both sides.
 */
#include "directory/parked_file.hpp"

#include <charconv>
#include "text/packed_text.hpp"
#include "text/utf8_codec.hpp"

namespace {

constexpr std::string_view kFirstLine = "TALVO2 parked descriptions 2\n";

std::string escaped(std::string_view bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char byte : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative: it would pass the test
        // below 0x20 and give a negative index into hex. A tab, 0x09, becomes "%09".
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x20 || c == 0x7F || c == '%') out += {'%', hex[c >> 4], hex[c & 15]};
        else out += byte;
    }
    return out;
}

std::optional<std::string> unescaped(std::string_view field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            out += field[i];
            continue;
        }
        unsigned value = 0;
        // Two characters must follow the '%', or the pointers below would run past the field: "%4"
        // has size 2, and 0 + 2 >= 2 refuses it.
        if (i + 2 >= field.size()) return std::nullopt;
        const auto [end, error] = std::from_chars(field.data() + i + 1, field.data() + i + 3, value, 16);
        // Both digits must be used up: "%4G" parses as 4 without an error but stops at the G, so
        // it is refused.
        if (error != std::errc() || end != field.data() + i + 3) return std::nullopt;
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

std::vector<std::string_view> split(std::string_view line, char separator)
{
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t end = line.find(separator, start);
        // Adjacent separators give an empty field, which keeps a cleared text in its place. The
        // views point into the caller's bytes and must not outlive them.
        fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

template <typename Number>
bool parsed(std::string_view field, Number& value, int base = 10)
{
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value, base);
    // The number has to fill the whole field: "12x" and an empty field both fail.
    return error == std::errc() && end == field.data() + field.size();
}

std::optional<DirectoryIdentity> identityOf(std::string_view line)
{
    const std::vector<std::string_view> f = split(line, ' ');
    DirectoryIdentity id;
    int perMount = 0;
    // The count is tested first, so f[6] is read only when it exists.
    if (f.size() != 7 || f[0] != "directory" || !parsed(f[1], id.device) || !parsed(f[2], id.inode) ||
        !parsed(f[3], id.fsid, 16) || !parsed(f[4], perMount) || !parsed(f[6], id.birthNs))
        return std::nullopt;
    const std::optional<std::string> volume = unescaped(f[5]);
    if (!volume) return std::nullopt;
    id.volume = *volume == "-" ? "" : *volume;
    id.inodesPerMount = perMount == 1;
    return id;
}

std::optional<ParkedRow> rowOf(std::string_view line)
{
    if (line.size() < 2 || line[1] != ' ' || (line[0] != '=' && line[0] != '?')) return std::nullopt;
    ParkedRow row;
    row.baseKnown = line[0] == '=';
    const std::vector<std::string_view> f = split(line.substr(2), '\t');
    // With a base the fields are name, base and text; without one they are name and text, so the
    // text is last either way.
    if (f.size() != (row.baseKnown ? 3u : 2u)) return std::nullopt;
    std::vector<std::string> bytes;
    for (const std::string_view field : f) {
        std::optional<std::string> b = unescaped(field);
        if (!b) return std::nullopt;
        bytes.push_back(std::move(*b));
    }
    row.name = bytes[0];
    if (row.baseKnown) row.base = decodeUtf8Lossless(bytes[1]);
    row.text = decodeUtf8Lossless(bytes.back());
    return row;
}

std::string rowLine(const ParkedRow& row)
{
    std::string line = row.baseKnown ? "= " : "? ";
    line += escaped(row.name);
    if (row.baseKnown) line += "\t" + escaped(encodeUtf8Lossless(row.base));
    return line + "\t" + escaped(encodeUtf8Lossless(row.text)) + "\n";
}

}  // namespace

ParkedFile parkedFileOfTable(const EntryTable& table, const DirectoryIdentity& directory)
{
    ParkedFile file{.directory = directory, .rows = {}, .droppedLines = {}};
    for (const DirEntry& entry : table.entries) {
        if (!isEdited(table, entry)) continue;
        // Null means the table has no read text for the row; its base then stays empty and the row
        // is written with '?'.
        const PackedText* read = readTextOf(table, entry);
        const bool known = read != nullptr;
        file.rows.push_back({.name = unpackUtf8Lossless(packedName(table, entry)),
                             .base = known ? unpackText(*read) : Text(),
                             .text = entryDescription(table, entry),
                             .baseKnown = known});
    }
    file.droppedLines = table.droppedLineBytes;
    return file;
}

std::string parkedFileBytes(const ParkedFile& file)
{
    const DirectoryIdentity& id = file.directory;
    // to_chars writes no terminating zero; the seventeenth char, zeroed here, ends the string
    // after up to 16 digits.
    char fsid[17] = {};
    std::to_chars(fsid, fsid + 16, id.fsid, 16);
    std::string bytes(kFirstLine);
    bytes += "directory " + std::to_string(id.device) + " " + std::to_string(id.inode) + " " + fsid + " " +
             (id.inodesPerMount ? "1 " : "0 ") + (id.volume.empty() ? "-" : escaped(id.volume)) + " " +
             std::to_string(id.birthNs) + "\n";
    for (const ParkedRow& row : file.rows) bytes += rowLine(row);
    for (const std::string& line : file.droppedLines) bytes += "- " + escaped(line) + "\n";
    return bytes;
}

std::optional<ParkedFile> parseParkedFile(std::string_view bytes)
{
    if (!bytes.starts_with(kFirstLine)) return std::nullopt;
    std::vector<std::string_view> lines = split(bytes.substr(kFirstLine.size()), '\n');
    ParkedFile file;
    const std::optional<DirectoryIdentity> identity = lines.empty() ? std::nullopt : identityOf(lines[0]);
    if (!identity) return std::nullopt;
    file.directory = *identity;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].starts_with("- ")) {
            if (std::optional<std::string> line = unescaped(lines[i].substr(2))) file.droppedLines.push_back(std::move(*line));
        } else if (std::optional<ParkedRow> row = rowOf(lines[i])) {
            file.rows.push_back(std::move(*row));
        }
    }
    return file;
}
