/*
 * Asks the C library about the LC_CTYPE character set, starting every conversion from a fresh
 * shift state.
 */
#include "terminal/locale_chars.hpp"

#include <climits>
#include <cstring>
#include <cwchar>
#include <langinfo.h>

bool localeIsUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

bool appendInLocale(std::string& out, char32_t c)
{
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(c), &state);
    // wcrtomb would turn 0 into one NUL byte, so 0 is refused too.
    if (n == static_cast<size_t>(-1) || c == 0) return false;
    out.append(bytes, n);
    return true;
}

bool localeHasEightBitCharacters()
{
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char byte = static_cast<char>(b);
        std::mbstate_t state{};
        wchar_t c = 0;
        const size_t n = std::mbrtowc(&c, &byte, 1, &state);
        // -2 means the byte begins a longer character.
        if (n == 1 || n == static_cast<size_t>(-2)) return true;
    }
    return false;
}
