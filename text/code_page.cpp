#include "text/code_page.hpp"

#include <bit>
#include <cassert>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <unordered_map>
#include <utility>
#include "text/cp437.hpp"

namespace {

constexpr char32_t kNoChar = 0xFFFFFFFF;    // the byte (pair) is no character of the page
constexpr char32_t kLeadByte = 0xFFFFFFFE;  // the byte starts a two-byte character

using Row = std::array<char32_t, 256>;

// What iconv said about each byte and byte pair, asked once per page and pair row, so that
// decoding a large file is table lookups; kept, with the converters, for the whole run. encoded caches the way back per character
// (0: none; else the length in bits 16-17 and the bytes below).
struct PageTables {
    iconv_t toUnicode = reinterpret_cast<iconv_t>(-1);
    iconv_t fromUnicode = reinterpret_cast<iconv_t>(-1);
    Row single{};
    std::array<std::unique_ptr<Row>, 256> pairs;
    std::unordered_map<char32_t, uint32_t> encoded;
    ~PageTables();
};

const char* utf32Name() { return std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE"; }

bool isOpen(iconv_t cd) { return cd != reinterpret_cast<iconv_t>(-1); }

PageTables::~PageTables()
{
    if (isOpen(toUnicode)) iconv_close(toUnicode);
    if (isOpen(fromUnicode)) iconv_close(fromUnicode);
}

const char* iconvName(FileEncoding page) { return codePageInfo(page).iconvName; }

// The bytes iconv gives for c ("" when it has none).
std::string iconvEncode(const PageTables& t, char32_t c)
{
    if (!isOpen(t.fromUnicode)) return "";
    char out[8];
    char* in = reinterpret_cast<char*>(&c);
    size_t inLeft = sizeof c;
    char* outPos = out;
    size_t outLeft = sizeof out;
    iconv(t.fromUnicode, nullptr, nullptr, nullptr, nullptr);
    if (iconv(t.fromUnicode, &in, &inLeft, &outPos, &outLeft) == size_t(-1) || inLeft != 0) return "";
    return std::string(out, outPos);
}

// The one character bytes decode to when iconv takes them all and gives them back from that
// character; kLeadByte when they are only the start of one; else kNoChar. C1 controls are
// no text in these pages.
char32_t iconvDecode(const PageTables& t, std::string_view bytes)
{
    char32_t c = 0;
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPos = reinterpret_cast<char*>(&c);
    size_t outLeft = sizeof c;
    iconv(t.toUnicode, nullptr, nullptr, nullptr, nullptr);
    const size_t rc = iconv(t.toUnicode, &in, &inLeft, &outPos, &outLeft);
    if (rc == size_t(-1) && errno == EINVAL && bytes.size() == 1) return kLeadByte;
    if (rc == size_t(-1) || inLeft != 0 || outLeft != 0) return kNoChar;
    if (c >= 0x80 && c <= 0x9F) return kNoChar;
    return iconvEncode(t, c) == bytes ? c : kNoChar;
}

std::unique_ptr<PageTables> openTables(FileEncoding page)
{
    auto t = std::make_unique<PageTables>();
    t->single.fill(kNoChar);
    for (int b = 0; b < 0x80; ++b) t->single[b] = char32_t(b);
    t->toUnicode = iconv_open(utf32Name(), iconvName(page));
    t->fromUnicode = iconv_open(iconvName(page), utf32Name());
    // Without the C library's converters the page still reads and writes every byte, as raw bytes.
    if (!isOpen(t->toUnicode) || !isOpen(t->fromUnicode)) return t;
    for (int b = 0x80; b < 0x100; ++b) t->single[b] = iconvDecode(*t, std::string(1, char(b)));
    return t;
}

PageTables& tablesOf(FileEncoding page)
{
    assert(isLegacyCodePage(page) && page != FileEncoding::Cp437);
    static std::array<std::unique_ptr<PageTables>, kCodePages.size()> open;
    std::unique_ptr<PageTables>& slot = open[codePageIndex(page)];
    if (!slot) slot = openTables(page);
    return *slot;
}

const Row& pairRow(PageTables& t, unsigned char lead)
{
    std::unique_ptr<Row>& row = t.pairs[lead];
    if (!row) {
        row = std::make_unique<Row>();
        for (int trail = 0; trail < 0x100; ++trail) {
            const char pair[2] = {char(lead), char(trail)};
            (*row)[trail] = iconvDecode(t, std::string_view(pair, 2));
        }
    }
    return *row;
}

constexpr char32_t rawByte(unsigned char b) { return kRawByteBase + b; }

// The character at bytes[i] and its length. A lead byte without a trail that completes it
// stands for itself. No trail byte of GBK, Shift_JIS or Big5 is below 0x40, so a line end
// never falls inside a character and a file decodes the same whole or line by line.
std::pair<char32_t, size_t> charAt(std::string_view bytes, size_t i, PageTables& t)
{
    const auto b = static_cast<unsigned char>(bytes[i]);
    char32_t c = t.single[b];
    if (c == kLeadByte) {
        c = i + 1 < bytes.size() ? pairRow(t, b)[static_cast<unsigned char>(bytes[i + 1])] : kNoChar;
        if (c != kNoChar) return {c, 2};
    }
    return {c == kNoChar ? rawByte(b) : c, 1};
}

Text decodeWithTables(std::string_view bytes, PageTables& t)
{
    Text out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const auto [c, length] = charAt(bytes, i, t);
        out.push_back(c);
        i += length;
    }
    return out;
}

// The packed bytes of c (see PageTables.encoded), checked against the decoding tables so
// that only a character that reads back as itself is written.
uint32_t encodedForm(PageTables& t, char32_t c)
{
    const auto [slot, isNew] = t.encoded.try_emplace(c, 0);
    if (!isNew) return slot->second;
    const std::string bytes = iconvEncode(t, c);
    const Text back = bytes.empty() ? Text() : decodeWithTables(bytes, t);
    if (back.size() == 1 && back[0] == c && bytes.size() <= 2) {
        const auto byte = [&](size_t i) { return uint32_t(static_cast<unsigned char>(bytes[i])); };
        slot->second = bytes.size() == 2 ? (2u << 16) | (byte(0) << 8) | byte(1) : (1u << 16) | byte(0);
    }
    return slot->second;
}

bool appendEncoded(std::string& out, char32_t c, FileEncoding page)
{
    if (c < 0x80 || isRawByte(c)) {
        out.push_back(static_cast<char>(c < 0x80 ? c : c - kRawByteBase));
        return true;
    }
    if (page == FileEncoding::Cp437) {
        const std::optional<unsigned char> b = encodeCp437Char(c);
        if (b) out.push_back(static_cast<char>(*b));
        return b.has_value();
    }
    const uint32_t packed = encodedForm(tablesOf(page), c);
    if (packed == 0) return false;
    if ((packed >> 16) == 2) out.push_back(static_cast<char>(packed >> 8));
    out.push_back(static_cast<char>(packed & 0xFF));
    return true;
}

// Lower case without '-', '_', '.' and blanks: "Windows-1251" and "windows1251" are one name.
std::string nameKey(const Text& name)
{
    std::string key;
    for (char32_t c : name) {
        if (c == U'-' || c == U'_' || c == U'.' || c == U' ') continue;
        if (c >= 0x80) return "";
        key.push_back(static_cast<char>(foldChar(c)));
    }
    return key;
}

}  // namespace

bool isLegacyCodePage(FileEncoding encoding)
{
    return static_cast<int>(encoding) >= static_cast<int>(FileEncoding::Cp437) &&
           static_cast<int>(encoding) <= static_cast<int>(kLastCodePage);
}

bool isMultiByteCodePage(FileEncoding page)
{
    return isLegacyCodePage(page) && codePageInfo(page).multiByte;
}

Text decodeCodePage(std::string_view bytes, FileEncoding page)
{
    if (page == FileEncoding::Cp437) return decodeCp437(bytes);
    return decodeWithTables(bytes, tablesOf(page));
}

size_t codePageCharLength(std::string_view bytes, size_t i, FileEncoding page)
{
    if (!isMultiByteCodePage(page)) return 1;
    return charAt(bytes, i, tablesOf(page)).second;
}

std::optional<std::string> encodeCodePage(const Text& text, FileEncoding page)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text)
        if (!appendEncoded(out, c, page)) return std::nullopt;
    return out;
}

bool codePageHolds(char32_t c, FileEncoding page)
{
    std::string ignored;
    return appendEncoded(ignored, c, page);
}

std::optional<FileEncoding> codePageNamed(const Text& name)
{
    const std::string key = nameKey(name);
    for (const CodePageInfo& info : kCodePages)
        for (const char* candidate : info.aliases)
            if (candidate && key == candidate) return info.page;
    return std::nullopt;
}

Text codePageSwitchName(FileEncoding page)
{
    assert(isLegacyCodePage(page));
    return toText(codePageInfo(page).switchName);
}

std::string codePageListText()
{
    std::string list;
    for (const CodePageInfo& info : kCodePages) list += (list.empty() ? "" : " ") + std::string(info.listName);
    return list;
}
