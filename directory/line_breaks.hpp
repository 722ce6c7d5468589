// Multi-line descriptions of other tools: a line that ends with the bytes 0x04 0xC2 stores
// each line break of its description as the two characters backslash and n. In the table a
// break is the character U+000A inside DirEntry.description.
#pragma once
#include <string>
#include "text/text.hpp"
#include "text/text_encoding.hpp"

constexpr char32_t kLineBreak = U'\n';

// The marker as the line's bytes end with it: 0x04 0xC2 in every byte encoding (UTF-8, the
// code pages), U+0004 U+00C2 in UTF-16.
std::string breakMarkerBytes(FileEncoding encoding);
// The marker as those bytes decode: U+0004, then 0xC2's character in encoding (U+252C in
// CP437, U+00C2 in Windows-1252, the raw-byte code point where 0xC2 alone is none).
Text breakMarker(FileEncoding encoding);
// Whether a decoded line, or its data from the first U+0004 on, ends with the marker.
bool endsWithBreakMarker(const Text& decoded, FileEncoding encoding);

// A description as the table holds it, from the decoded text of its line (after the name, up
// to the first U+0004): in a marked line each backslash-n is a break; an unmarked line's text
// stays as it is, a backslash-n in it included.
Text descriptionFromStored(const Text& stored, bool marked);
// The text a line stores for a description: each break as backslash-n.
Text storedFromDescription(const Text& description);
bool hasLineBreaks(const Text& description);
// Other programs' data (from the first U+0004 on, decoded) for a line whose description has
// breaks: as it is when it ends with the marker, else with the marker appended.
Text extensionWithBreakMarker(const Text& extension, FileEncoding encoding);
// A decoded line, or its data, written in encoding to after it was read in encoding from: a
// marker at its end becomes the marker of to (0x04 0xC2 stay those bytes); the rest as it is.
Text recodedBreakMarker(const Text& decoded, FileEncoding from, FileEncoding to);
// What a written line holds after its name and blank: the description stored, then its data
// read in from (recodedBreakMarker), given the marker when the description has breaks.
Text storedDescriptionAndExtension(const Text& description, const Text& extension, FileEncoding from,
                                   FileEncoding to);
