/*
 * Converts descriptions between the table's form, with real line breaks, and the stored form,
 * where a marker at the line's end says that backslash-n means a break. The marker's decoded text
 * depends on the encoding, so every test for it needs the encoding the text is held in. For
 * writing, storedDescriptionAndExtension joins the steps.
 */
#include "directory/line_breaks.hpp"

namespace {

bool endsWith(const Text& text, const Text& tail)
{
    // Without the size check first, the unsigned subtraction would wrap for a short text and
    // compare would throw.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string breakMarkerBytes(FileEncoding encoding)
{
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    if (encoding == FileEncoding::Utf16Le) return std::string("\x04\x00\xC2\x00", 4);
    if (encoding == FileEncoding::Utf16Be) return std::string("\x00\x04\x00\xC2", 4);
    return "\x04\xC2";
}

Text breakMarker(FileEncoding encoding)
{
    // The marker's own bytes: 0x04 is no trail byte of any page, so the 0xC2 after it decodes
    // as it does at the end of a line.
    if (isUtf16(encoding)) return U"\u0004\u00C2";
    return decodeEncodedText(breakMarkerBytes(encoding), encoding);
}

bool endsWithBreakMarker(const Text& decoded, FileEncoding encoding)
{
    return endsWith(decoded, breakMarker(encoding));
}

Text descriptionFromStored(const Text& stored, bool marked)
{
    if (!marked) return stored;
    Text description;
    description.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        // The bound check leaves a lone backslash at the end as text.
        const bool isBreak = stored[i] == U'\\' && i + 1 < stored.size() && stored[i + 1] == U'n';
        description += isBreak ? kLineBreak : stored[i];
        if (isBreak) ++i;
    }
    return description;
}

Text storedFromDescription(const Text& description)
{
    Text stored;
    stored.reserve(description.size());
    for (char32_t c : description) {
        if (c == kLineBreak) stored += U"\\n";
        else stored += c;
    }
    return stored;
}

bool hasLineBreaks(const Text& description) { return description.find(kLineBreak) != Text::npos; }

Text extensionWithBreakMarker(const Text& extension, FileEncoding encoding)
{
    // An existing marker is kept as the only one, so repeated saves don't pile them up.
    if (endsWithBreakMarker(extension, encoding)) return extension;
    return extension + breakMarker(encoding);
}

Text recodedBreakMarker(const Text& decoded, FileEncoding from, FileEncoding to)
{
    const Text marker = breakMarker(from);
    if (!endsWith(decoded, marker)) return decoded;
    return decoded.substr(0, decoded.size() - marker.size()) + breakMarker(to);
}

Text storedDescriptionAndExtension(const Text& description, const Text& extension, FileEncoding from,
                                   FileEncoding to)
{
    // Recoding comes first because the next step looks for the marker of to. From CP437 to
    // Windows-1252, U+0004 U+252C becomes U+0004 U+00C2; left as it was, it would go unrecognised
    // and a second marker would follow it.
    Text data = recodedBreakMarker(extension, from, to);
    if (hasLineBreaks(description)) data = extensionWithBreakMarker(data, to);
    return storedFromDescription(description) + data;
}
