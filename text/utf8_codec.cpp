/*
 * Checks, decodes and encodes UTF-8. Validation and decoding walk the bytes through decodeOne,
 * which asks utf8StepAt, and take ASCII bytes on a shorter path. Bytes that fit no sequence become
 * raw-byte characters, which appendUtf8 turns back into the same bytes.
 */
#include "text/utf8_codec.hpp"

#include "text/packed_text.hpp"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
    char32_t c = 0;
    size_t length = 0;  // 0: the bytes at this position do not start a valid sequence
};

// Folds Invalid and Truncated into length 0, since its callers treat a cut-off sequence like a
// wrong one.
Decoded decodeOne(std::string_view bytes, size_t i)
{
    const Utf8Step step = utf8StepAt(bytes, i);
    if (step.kind != Utf8Step::Kind::Valid) return {};
    return {step.c, step.length};
}

}  // namespace

bool isUtf8Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Requires i < bytes.size(), as the lead byte is read unchecked.
Utf8Step utf8StepAt(std::string_view bytes, size_t i)
{
    const unsigned char lead = bytes[i];
    if (lead < 0x80) return {Utf8Step::Kind::Valid, lead, 1};
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    else return {Utf8Step::Kind::Invalid, 0, 1};
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    // The mask keeps the lead's payload bits: for length 3 it is 0x0F, so E2 82 AC starts from 2
    // and builds up to U+20AC.
    char32_t c = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        // Reached only when the bytes present all fit: E2 82 at the end gives Truncated with
        // length 2.
        if (i + k >= bytes.size()) return {Utf8Step::Kind::Truncated, 0, k};
        const unsigned char b = bytes[i + k];
        const bool fits = k == 1 ? b >= low && b <= high : isUtf8Continuation(b);
        // The misfit is not counted, as it may start a sequence itself: E2 41 gives length 1.
        if (!fits) return {Utf8Step::Kind::Invalid, 0, k};
        c = (c << 6) | (b & 0x3F);
    }
    return {Utf8Step::Kind::Valid, c, length};
}

bool isValidUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) { ++i; continue; }
        const Decoded d = decodeOne(bytes, i);
        if (d.length == 0) return false;
        i += d.length;
    }
    return true;
}

Text decodeUtf8Lossless(std::string_view bytes)
{
    Text out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char b = bytes[i];
        if (b < 0x80) { out.push_back(b); ++i; continue; }
        const Decoded d = decodeOne(bytes, i);
        // E2 82 41 therefore decodes to U+DCE2, U+DC82 and A.
        if (d.length == 0) {
            // Only this byte is given up; the next one may start a valid sequence.
            out.push_back(kRawByteBase + b);
            ++i;
            continue;
        }
        out.push_back(d.c);
        i += d.length;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c)
{
    // Must come before the surrogate test, whose range includes the raw-byte code points and would
    // turn them into U+FFFD.
    if (isRawByte(c)) { out.push_back(static_cast<char>(c - kRawByteBase)); return; }
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
    appendPacked(out, c);
}

std::string encodeUtf8Lossless(const Text& text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) appendUtf8(out, c);
    return out;
}
