// The legacy code pages of description files, decoded and encoded through the C library's
// iconv without losing a byte. CP437 keeps its own glyph-table codec (text/cp437.hpp).
#pragma once
#include <array>
#include <optional>
#include <vector>
#include "text/text_encoding.hpp"

// Every legacy page, CP437 first: the order also breaks ties when a page is chosen.
constexpr std::array<FileEncoding, 10> kLegacyCodePages = {
    FileEncoding::Cp437,       FileEncoding::Cp850,       FileEncoding::Windows1252, FileEncoding::Cp852,
    FileEncoding::Windows1250, FileEncoding::Cp866,       FileEncoding::Windows1251, FileEncoding::Gbk,
    FileEncoding::Big5,        FileEncoding::ShiftJis,
};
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
