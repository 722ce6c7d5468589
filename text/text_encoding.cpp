#include "text/text_encoding.hpp"

#include "text/cp437.hpp"
#include "text/utf16_codec.hpp"
#include "text/utf8_codec.hpp"

namespace {

bool startsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

bool isAllAscii(std::string_view bytes)
{
    for (unsigned char b : bytes)
        if (b >= 0x80) return false;
    return true;
}

std::optional<std::string> encodeAscii(const Text& text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c >= 0x80) return std::nullopt;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// Raw-byte code points come from host names, which may end up in a CP437 file.
std::optional<std::string> encodeCp437File(const Text& text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        const auto b = isRawByte(c) ? std::optional<unsigned char>(c - kRawByteBase) : encodeCp437Char(c);
        if (!b) return std::nullopt;
        out.push_back(static_cast<char>(*b));
    }
    return out;
}

}  // namespace

FileEncoding detectEncoding(std::string_view bytes)
{
    if (startsWith(bytes, byteOrderMark(FileEncoding::Utf8Bom))) return FileEncoding::Utf8Bom;
    if (startsWith(bytes, byteOrderMark(FileEncoding::Utf16Le))) return FileEncoding::Utf16Le;
    if (startsWith(bytes, byteOrderMark(FileEncoding::Utf16Be))) return FileEncoding::Utf16Be;
    if (isAllAscii(bytes)) return FileEncoding::Ascii;
    return isValidUtf8(bytes) ? FileEncoding::Utf8 : FileEncoding::Cp437;
}

Text decodeFileText(std::string_view bytes, FileEncoding encoding)
{
    const std::string mark = byteOrderMark(encoding);
    if (startsWith(bytes, mark)) bytes.remove_prefix(mark.size());
    switch (encoding) {
    case FileEncoding::Utf16Le: return decodeUtf16(bytes, false);
    case FileEncoding::Utf16Be: return decodeUtf16(bytes, true);
    case FileEncoding::Cp437: return decodeCp437(bytes);
    default: return decodeUtf8Lossless(bytes);
    }
}

std::optional<std::string> encodeFileText(const Text& text, FileEncoding encoding)
{
    switch (encoding) {
    case FileEncoding::Ascii: return encodeAscii(text);
    case FileEncoding::Utf16Le: return encodeUtf16(text, false);
    case FileEncoding::Utf16Be: return encodeUtf16(text, true);
    case FileEncoding::Cp437: return encodeCp437File(text);
    default: return encodeUtf8Lossless(text);
    }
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
