#include "directory/other_page_names.hpp"

#include <vector>
#include "text/code_page.hpp"
#include "text/utf8_codec.hpp"

namespace {

// Host names are at most 255 bytes: a name is found within this much of its line.
constexpr size_t kNameBytes = 4096;

// The name as the reader cuts it: inside double quotes, else up to the first blank, and up
// to the first tab. Blanks, tabs and quotes are never part of another character.
template <typename String>
std::vector<String> nameCuts(const String& line, typename String::value_type quote,
                             typename String::value_type blank, typename String::value_type tab)
{
    if (line.empty()) return {};
    if (line[0] == quote) {
        const size_t close = line.find(quote, 1);
        if (close == String::npos) return {};
        return {line.substr(1, close - 1)};
    }
    const size_t blankAt = line.find(blank);
    const size_t tabAt = line.find(tab);
    std::vector<String> cuts = {line.substr(0, blankAt)};
    if (tabAt < blankAt) cuts.push_back(line.substr(0, tabAt));
    return cuts;
}

bool isAscii(std::string_view bytes)
{
    for (char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80) return false;
    return true;
}

bool isAscii(const Text& text)
{
    for (char32_t c : text)
        if (c >= 0x80) return false;
    return true;
}

bool named(const EntryLookup& lookup, const Text& name) { return !name.empty() && findEntry(lookup, name) >= 0; }

// The name's bytes read as UTF-8 or in a page.
bool bytesNameAnEntry(const EntryLookup& lookup, std::string_view name)
{
    if (named(lookup, decodeUtf8Lossless(name))) return true;
    for (FileEncoding page : kLegacyCodePages)
        if (named(lookup, decodeCodePage(name, page))) return true;
    return false;
}

// The name's characters written in a page, those bytes read as a host name.
bool charactersNameAnEntry(const EntryLookup& lookup, const Text& name)
{
    for (FileEncoding page : kLegacyCodePages) {
        const std::optional<std::string> bytes = encodeCodePage(name, page);
        if (bytes && named(lookup, decodeUtf8Lossless(*bytes))) return true;
    }
    return false;
}

}  // namespace

bool namesEntryInAnyPage(const EntryLookup& lookup, std::string_view line, FileEncoding encoding)
{
    std::string_view head = line.substr(0, std::min(line.size(), kNameBytes));
    if (isUtf16(encoding)) head = head.substr(0, head.size() & ~size_t(1));
    if (!isUtf16(encoding))
        for (std::string_view name : nameCuts(head, '"', ' ', '\t'))
            if (!isAscii(name) && bytesNameAnEntry(lookup, name)) return true;
    for (const Text& name : nameCuts(decodeEncodedText(head, encoding), U'"', U' ', U'\t'))
        if (!isAscii(name) && charactersNameAnEntry(lookup, name)) return true;
    return false;
}
