// UTF-16 in either byte order, lossless for lone surrogates and a trailing odd byte.
#pragma once
#include "platform/text.hpp"

Text decodeUtf16(std::string_view bytes, bool bigEndian);
std::string encodeUtf16(const Text& text, bool bigEndian);
