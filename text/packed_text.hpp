// Texts held compactly: every character as its UTF-8 form, lone surrogates and raw-byte code
// points included (three bytes each, as UTF-8 would write them), so unpacking gives back
// exactly the characters packed. Byte order of packed texts is the order of their characters.
#pragma once
#include <string>
#include <string_view>
#include "text/text.hpp"

using PackedText = std::string;

PackedText packText(const Text& text);
void appendPacked(PackedText& out, char32_t c);
// Only for bytes that packText made.
Text unpackText(std::string_view packed);
// packText(decodeUtf8Lossless(bytes)) and encodeUtf8Lossless(unpackText(packed)): host
// names, which are valid UTF-8 almost always and then their own packed form.
PackedText packUtf8Lossless(std::string_view bytes);
std::string unpackUtf8Lossless(std::string_view packed);
// Characters in a packed text.
size_t packedLength(std::string_view packed);
// compareFolded of the texts packed in a and b.
int compareFoldedPacked(std::string_view a, std::string_view b);
inline bool equalsFoldedPacked(std::string_view a, std::string_view b) { return compareFoldedPacked(a, b) == 0; }
