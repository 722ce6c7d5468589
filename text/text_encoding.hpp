// How a description file's bytes are read and written back.
#pragma once
#include <optional>
#include "text/text.hpp"

enum class FileEncoding { Ascii, Utf8, Utf8Bom, Utf16Le, Utf16Be, Cp437 };

// BOM first (EF BB BF, FF FE, FE FF), then all-valid UTF-8 (Ascii when no byte is >= 0x80), else CP437.
FileEncoding detectEncoding(std::string_view bytes);
// Decodes the whole file, byte order mark removed.
Text decodeFileText(std::string_view bytes, FileEncoding encoding);
// Encodes text (without adding a byte order mark); nullopt when the encoding cannot hold a character.
std::optional<std::string> encodeFileText(const Text& text, FileEncoding encoding);
// The byte order mark that a file of this encoding starts with ("" for none).
std::string byteOrderMark(FileEncoding encoding);
// The encoding a new file, or one whose characters no longer fit, is written in:
// Ascii when every character is ASCII, else UTF-8 with a byte order mark.
FileEncoding encodingForNewFile(const Text& text);
