/*
 * Guesses the encoding of a file's bytes, turns them into text and back, and picks an encoding for
 * a new file. Legacy code pages are handed to the code page functions before each switch on the
 * encoding, so the default branches of decoding and encoding see only the UTF-8 family (and Ascii
 * when decoding). Byte order marks come from one table, which detection and whole-file decoding
 * share. The functions keep no state, so they can be called in any order.
 */
#include "text/text_encoding.hpp"

#include <algorithm>
#include "text/code_page.hpp"
#include "text/utf16_codec.hpp"
#include "text/utf8_codec.hpp"

namespace {

bool startsWith(std::string_view bytes, std::string_view prefix)
{
    // substr stops at the end of bytes, so input shorter than the prefix compares unequal instead
    // of failing.
    return bytes.substr(0, prefix.size()) == prefix;
}

bool isAllAscii(std::string_view bytes)
{
    // The unsigned type matters: where char is signed, a byte such as 0xE9 would be negative and
    // pass as ASCII.
    for (unsigned char b : bytes)
        if (b >= 0x80) return false;
    return true;
}

std::optional<std::string> encodeAscii(const Text& text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // One character beyond ASCII gives up the whole text; a partial result is never returned.
        if (c >= 0x80) return std::nullopt;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

}  // namespace

FileEncoding detectEncoding(std::string_view bytes)
{
    // Marks are tested first because EF BB BF is itself valid UTF-8 and would otherwise be
    // reported as Utf8.
    if (startsWith(bytes, byteOrderMark(FileEncoding::Utf8Bom))) return FileEncoding::Utf8Bom;
    if (startsWith(bytes, byteOrderMark(FileEncoding::Utf16Le))) return FileEncoding::Utf16Le;
    if (startsWith(bytes, byteOrderMark(FileEncoding::Utf16Be))) return FileEncoding::Utf16Be;
    if (isAllAscii(bytes)) return FileEncoding::Ascii;
    // The bytes C3 A9 form a valid sequence and give Utf8; a lone E9 gives Cp437. Empty input has
    // already returned Ascii.
    return isValidUtf8(bytes) ? FileEncoding::Utf8 : FileEncoding::Cp437;
}

Text decodeFileText(std::string_view bytes, FileEncoding encoding)
{
    const std::string mark = byteOrderMark(encoding);
    if (startsWith(bytes, mark)) bytes.remove_prefix(mark.size());
    return decodeEncodedText(bytes, encoding);
}

Text decodeEncodedText(std::string_view bytes, FileEncoding encoding)
{
    if (isLegacyCodePage(encoding)) return decodeCodePage(bytes, encoding);
    switch (encoding) {
    case FileEncoding::Utf16Le: return decodeUtf16(bytes, false);
    case FileEncoding::Utf16Be: return decodeUtf16(bytes, true);
    // Also serves Ascii, so a stray high byte survives as a raw-byte code point.
    default: return decodeUtf8Lossless(bytes);
    }
}

std::optional<std::string> encodeFileText(const Text& text, FileEncoding encoding)
{
    // Raw-byte code points come from host names, which may end up in a legacy file.
    if (isLegacyCodePage(encoding)) return encodeCodePage(text, encoding);
    switch (encoding) {
    case FileEncoding::Ascii: return encodeAscii(text);
    case FileEncoding::Utf16Le: return encodeUtf16(text, false);
    case FileEncoding::Utf16Be: return encodeUtf16(text, true);
    default: return encodeUtf8Lossless(text);
    }
}

std::vector<char32_t> charsEncodingCannotHold(const Text& text, FileEncoding encoding)
{
    const bool legacy = isLegacyCodePage(encoding);
    if (!legacy && encoding != FileEncoding::Ascii) return {};
    std::vector<char32_t> missing;
    for (char32_t c : text) {
        const bool held = legacy ? codePageHolds(c, encoding) : c < 0x80;
        // The linear search keeps the order of first appearance: "éaé" checked against Ascii
        // yields a single é.
        if (!held && std::find(missing.begin(), missing.end(), c) == missing.end()) missing.push_back(c);
    }
    return missing;
}

std::string byteOrderMark(FileEncoding encoding)
{
    switch (encoding) {
    case FileEncoding::Utf8Bom: return "\xEF\xBB\xBF";
    case FileEncoding::Utf16Le: return "\xFF\xFE";
    case FileEncoding::Utf16Be: return "\xFE\xFF";
    default: return "";
    }
}

FileEncoding encodingForNewFile(const Text& text)
{
    for (char32_t c : text)
        if (c >= 0x80) return FileEncoding::Utf8Bom;
    return FileEncoding::Ascii;
}

FileEncoding encodingForNewFile(const Text& text, std::optional<FileEncoding> codePage)
{
    // With Ascii fixed, "abc" stays Ascii, while "é" falls through and gets Utf8Bom.
    if (codePage && charsEncodingCannotHold(text, *codePage).empty()) return *codePage;
    return encodingForNewFile(text);
}

Text encodingLabel(FileEncoding encoding)
{
    if (isLegacyCodePage(encoding)) return toText(codePageInfo(encoding).label);
    switch (encoding) {
    case FileEncoding::Ascii: return U"ASCII";
    case FileEncoding::Utf8: return U"UTF-8";
    case FileEncoding::Utf8Bom: return U"UTF-8 BOM";
    case FileEncoding::Utf16Le: return U"UTF-16LE";
    case FileEncoding::Utf16Be: return U"UTF-16BE";
    default: break;
    }
    return U"?";
}

bool isUtf16(FileEncoding encoding)
{
    return encoding == FileEncoding::Utf16Le || encoding == FileEncoding::Utf16Be;
}
