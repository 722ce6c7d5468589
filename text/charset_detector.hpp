// libuchardet's guess at a legacy text's character set, as one of the legacy code pages.
#pragma once
#include <optional>
#include <string_view>
#include "text/text_encoding.hpp"

// The page the detector names for bytes (ISO-8859-1 and -15 count as Windows-1252, ISO-8859-2
// as Windows-1250, GB18030 as GBK); nullopt when it names none of the legacy pages.
std::optional<FileEncoding> detectorsPage(std::string_view bytes);
