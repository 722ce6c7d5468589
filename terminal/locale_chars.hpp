// The user's character set (LC_CTYPE) as the terminal layer writes and reads it.
#pragma once
#include <string>

bool localeIsUtf8();
// Appends c as the locale writes it; false, and nothing appended, when the locale has no such
// character.
bool appendInLocale(std::string& out, char32_t c);
// The locale has characters beyond ASCII (Latin-1, EUC-JP ...), so input bytes of 0x80 and above
// are its characters. False for the C locale, whose set is ASCII alone.
bool localeHasEightBitCharacters();
