// The legacy code pages of description files, decoded and encoded through the C library's
// iconv without losing a byte. CP437 keeps its own glyph-table codec (text/cp437.hpp).
#pragma once
#include <array>
#include <optional>
#include <vector>
#include "text/text_encoding.hpp"

// What the program knows of one legacy page; every list of pages is built from kCodePages.
struct CodePageInfo {
    FileEncoding page;
    const char* label;       // where the file's encoding is shown: "CP1252", "Shift_JIS"
    const char* iconvName;   // the C library's converter; nullptr for CP437's own codec
    const char* switchName;  // written after /P in the INI file: "cp1252", "shift_jis"
    const char* listName;    // the help's and man page's list: "1252", "shift_jis"
    std::array<const char*, 6> aliases;  // lower case, without '-', '_', '.' and blanks
    bool multiByte;          // characters of one or two bytes
    int choiceRank;          // breaks ties when a page is chosen, 0 first
};

// glibc's SHIFT_JIS reads 0x5C and 0x7E as the yen sign and the overline, which would turn
// every backslash of a description into another character; CP932 is the Shift_JIS that
// Windows writes and keeps ASCII as ASCII.
constexpr std::array<CodePageInfo, 10> kCodePages = {{
    {FileEncoding::Cp437, "CP437", nullptr, "cp437", "437", {"437", "cp437", "ibm437", "oem437"}, false, 0},
    {FileEncoding::Cp850, "CP850", "CP850", "cp850", "850", {"850", "cp850", "ibm850", "oem850"}, false, 1},
    {FileEncoding::Cp852, "CP852", "CP852", "cp852", "852", {"852", "cp852", "ibm852", "oem852"}, false, 3},
    {FileEncoding::Cp866, "CP866", "CP866", "cp866", "866", {"866", "cp866", "ibm866", "oem866"}, false, 5},
    {FileEncoding::Windows1250, "CP1250", "CP1250", "cp1250", "1250", {"1250", "cp1250", "windows1250", "win1250"},
     false, 4},
    {FileEncoding::Windows1251, "CP1251", "CP1251", "cp1251", "1251", {"1251", "cp1251", "windows1251", "win1251"},
     false, 6},
    {FileEncoding::Windows1252, "CP1252", "CP1252", "cp1252", "1252", {"1252", "cp1252", "windows1252", "win1252"},
     false, 2},
    {FileEncoding::Gbk, "GBK", "GBK", "gbk", "gbk", {"gbk", "cp936", "936", "gb2312"}, true, 7},
    {FileEncoding::ShiftJis, "Shift_JIS", "CP932", "shift_jis", "shift_jis",
     {"shiftjis", "sjis", "cp932", "932", "mskanji", "windows31j"}, true, 9},
    {FileEncoding::Big5, "Big5", "BIG5", "big5", "big5", {"big5", "cp950", "950"}, true, 8},
}};

constexpr size_t codePageIndex(FileEncoding page)
{
    return static_cast<size_t>(page) - static_cast<size_t>(FileEncoding::Cp437);
}

namespace code_page_checks {
constexpr bool inEnumOrder()
{
    for (size_t i = 0; i < kCodePages.size(); ++i)
        if (codePageIndex(kCodePages[i].page) != i) return false;
    return kCodePages.back().page == kLastCodePage;
}
constexpr bool ranksArePermutation()
{
    for (size_t rank = 0; rank < kCodePages.size(); ++rank) {
        int holders = 0;
        for (const CodePageInfo& info : kCodePages) holders += info.choiceRank == static_cast<int>(rank);
        if (holders != 1) return false;
    }
    return true;
}
}  // namespace code_page_checks
static_assert(code_page_checks::inEnumOrder(), "kCodePages holds each page from Cp437 to kLastCodePage in order");
static_assert(code_page_checks::ranksArePermutation(), "each choice rank is held by one page");

// The descriptor of a legacy page.
constexpr const CodePageInfo& codePageInfo(FileEncoding page) { return kCodePages[codePageIndex(page)]; }

// Every legacy page in the order that breaks ties when a page is chosen, CP437 first.
constexpr std::array<FileEncoding, kCodePages.size()> kLegacyCodePages = [] {
    std::array<FileEncoding, kCodePages.size()> pages{};
    for (const CodePageInfo& info : kCodePages) pages[static_cast<size_t>(info.choiceRank)] = info.page;
    return pages;
}();
bool isLegacyCodePage(FileEncoding encoding);
// True for GBK, Shift_JIS and Big5, whose characters take one or two bytes.
bool isMultiByteCodePage(FileEncoding page);

// Bytes 0x00-0x7F are ASCII (controls stay characters, so 0x04 still marks other programs'
// data). A byte the page has no character for, or whose character would not encode back to
// the same bytes, becomes its raw-byte code point: encodeCodePage(decodeCodePage(b)) == b.
Text decodeCodePage(std::string_view bytes, FileEncoding page);
// Bytes of the character at bytes[i] as decodeCodePage reads them: 2 for a lead byte whose
// pair is a character of the page, else 1.
size_t codePageCharLength(std::string_view bytes, size_t i, FileEncoding page);
// Raw-byte code points are written as their byte; nullopt when any other character has no
// form in the page. A character is never written as another one.
std::optional<std::string> encodeCodePage(const Text& text, FileEncoding page);
bool codePageHolds(char32_t c, FileEncoding page);

// The page a /P value names: "437", "cp850", "IBM852", "866", "windows-1251", "cp1252",
// "gbk", "cp936", "shift_jis", "sjis", "cp932", "big5", "cp950" ... in any case, with or
// without '-', '_' and blanks; nullopt for any other text.
std::optional<FileEncoding> codePageNamed(const Text& name);
// The name the INI file writes after /P ("cp1252", "gbk", "shift_jis", "big5").
Text codePageSwitchName(FileEncoding page);
// The pages as the help lists them, in table order: "437 850 ... gbk shift_jis big5".
std::string codePageListText();
