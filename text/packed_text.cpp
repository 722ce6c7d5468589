/*
 * Turns characters into UTF-8-shaped bytes and back, keeping code points that strict UTF-8
 * refuses. Packing goes character by character through appendPacked; unpacking takes each length
 * from the lead byte. Host names skip the conversion both ways when their bytes are already valid
 * UTF-8. Counting and comparing work on the packed bytes without unpacking them.
 */
#include "text/packed_text.hpp"

#include "text/utf8_codec.hpp"

void appendPacked(PackedText& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // U+00E9 becomes 0xC3 0xA9: the top bits 3 go into the lead, the low six bits 0x29 into
        // the continuation byte.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | ((c >> 18) & 0x07)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

PackedText packText(const Text& text)
{
    PackedText out;
    out.reserve(text.size());
    for (char32_t c : text) appendPacked(out, c);
    return out;
}

Text unpackText(std::string_view packed)
{
    Text out;
    out.reserve(packed.size());
    for (size_t i = 0; i < packed.size();) {
        const unsigned char lead = static_cast<unsigned char>(packed[i]);
        // The lead is not checked, so a stray continuation byte would be taken for the start of a
        // two-byte character.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shift leaves the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length && i + k < packed.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(packed[i + k]) & 0x3F);
        out.push_back(c);
        i += length;
    }
    return out;
}

// Valid UTF-8 holds no raw bytes, surrogates or values past U+10FFFF: both forms are its bytes.
PackedText packUtf8Lossless(std::string_view bytes)
{
    if (isValidUtf8(bytes)) return PackedText(bytes);
    return packText(decodeUtf8Lossless(bytes));
}

std::string unpackUtf8Lossless(std::string_view packed)
{
    if (isValidUtf8(packed)) return std::string(packed);
    return encodeUtf8Lossless(unpackText(packed));
}

size_t packedLength(std::string_view packed)
{
    size_t count = 0;
    // Continuation bytes look like 10xxxxxx; any other byte starts a character.
    for (char b : packed) count += (static_cast<unsigned char>(b) & 0xC0) != 0x80;
    return count;
}

int compareFoldedPacked(std::string_view a, std::string_view b)
{
    // A-Z never occur inside a longer sequence, so folding bytes folds characters.
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Bytes are compared unsigned, so non-ASCII characters sort after ASCII ones.
        const unsigned char x = static_cast<unsigned char>(foldChar(static_cast<unsigned char>(a[i])));
        const unsigned char y = static_cast<unsigned char>(foldChar(static_cast<unsigned char>(b[i])));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}
