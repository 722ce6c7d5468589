// The legacy code page the user's locale suggests for description files.
#pragma once
#include <optional>
#include "text/text_encoding.hpp"

// From the language of LC_ALL, else LC_CTYPE, else LANG: Windows-1252 for the languages of
// Western Europe (and English), Windows-1250 for those of Central Europe, CP866 for Russian,
// Ukrainian and Belarusian, GBK for Chinese (Big5 in Taiwan and Hong Kong), Shift_JIS for
// Japanese; nullopt for C, POSIX and any other language.
std::optional<FileEncoding> localeCodePage();
