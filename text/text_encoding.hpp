// How a description file's bytes are read and written back.
#pragma once
#include <optional>
#include <vector>
#include "text/text.hpp"

// Cp437 and the values after it are the legacy code pages (text/code_page.hpp).
enum class FileEncoding {
    Ascii, Utf8, Utf8Bom, Utf16Le, Utf16Be,
    Cp437, Cp850, Cp852, Cp866, Windows1250, Windows1251, Windows1252, Gbk, ShiftJis, Big5,
};
// A page added to the enumeration moves this and gets a row in kCodePages; the build checks both.
constexpr FileEncoding kLastCodePage = FileEncoding::Big5;

// BOM first (EF BB BF, FF FE, FE FF), then all-valid UTF-8 (Ascii when no byte is >= 0x80), else
// CP437. chooseFileEncoding (text/encoding_detection.hpp) also reads around other programs'
// data and weighs the directory's names and the other code pages.
FileEncoding detectEncoding(std::string_view bytes);
// Decodes the whole file, byte order mark removed.
Text decodeFileText(std::string_view bytes, FileEncoding encoding);
// Decodes bytes as they stand (a leading byte order mark stays a character): one line of a
// file, whose mark the caller has taken off the file's start.
Text decodeEncodedText(std::string_view bytes, FileEncoding encoding);
// Encodes text (without adding a byte order mark); nullopt when the encoding cannot hold a character.
std::optional<std::string> encodeFileText(const Text& text, FileEncoding encoding);
// The characters of text that encodeFileText cannot write in encoding, each once, in the
// order they first appear; empty when the text fits.
std::vector<char32_t> charsEncodingCannotHold(const Text& text, FileEncoding encoding);
// The byte order mark that a file of this encoding starts with ("" for none).
std::string byteOrderMark(FileEncoding encoding);
// UTF-16 in either byte order: its characters are two-byte code units.
bool isUtf16(FileEncoding encoding);
// The encoding a new file, or one whose characters no longer fit, is written in:
// Ascii when every character is ASCII, else UTF-8 with a byte order mark.
FileEncoding encodingForNewFile(const Text& text);
// With the code page the user fixed: that page when it holds the text, else as above.
FileEncoding encodingForNewFile(const Text& text, std::optional<FileEncoding> codePage);
// A short name for where the file's encoding is shown: "ASCII", "UTF-8", "UTF-8 BOM",
// "UTF-16LE", "UTF-16BE", "CP437" ... "CP1252", "GBK", "Shift_JIS", "Big5".
Text encodingLabel(FileEncoding encoding);
