/*
 * Converts between UTF-16 bytes and Text one code unit at a time, joining surrogate pairs on the
 * way in and splitting them on the way out. Byte order matters only in unitAt and appendUnit;
 * everything else works on unit values.
 */
#include "text/utf16_codec.hpp"

namespace {

bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Reads bytes i and i + 1, so the caller must have checked that both exist.
char32_t unitAt(std::string_view bytes, size_t i, bool bigEndian)
{
    const unsigned char a = bytes[i], b = bytes[i + 1];
    return bigEndian ? (char32_t(a) << 8) | b : (char32_t(b) << 8) | a;
}

void appendUnit(std::string& out, char32_t unit, bool bigEndian)
{
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out.push_back(bigEndian ? high : low);
    out.push_back(bigEndian ? low : high);
}

}  // namespace

Text decodeUtf16(std::string_view bytes, bool bigEndian)
{
    Text out;
    out.reserve(bytes.size() / 2 + 1);
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t unit = unitAt(bytes, i, bigEndian);
        if (isHighSurrogate(unit) && i + 3 < bytes.size()) {
            const char32_t next = unitAt(bytes, i + 2, bigEndian);
            if (isLowSurrogate(next)) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra step below skips
                // the second unit.
                out.push_back(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                i += 2;
                continue;
            }
        }
        out.push_back(unit);
    }
    // After the loop i equals the size for an even length and is one less for an odd length.
    if (i < bytes.size()) out.push_back(kOddByteBase + static_cast<unsigned char>(bytes[i]));
    return out;
}

std::string encodeUtf16(const Text& text, bool bigEndian)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char32_t c : text) {
        // Tested first because these values lie past U+10FFFF and would otherwise be written as
        // U+FFFD.
        if (isOddByte(c)) {
            out.push_back(static_cast<char>(c - kOddByteBase));
        } else if (c >= 0x10000 && c <= 0x10FFFF) {
            appendUnit(out, 0xD800 + ((c - 0x10000) >> 10), bigEndian);
            appendUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF), bigEndian);
        } else {
            appendUnit(out, c <= 0xFFFF ? c : 0xFFFD, bigEndian);
        }
    }
    return out;
}
