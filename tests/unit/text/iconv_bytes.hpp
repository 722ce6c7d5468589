// Fixture bytes in a legacy code page, made by the C library's own converter at test time,
// independently of the program's codec.
#pragma once
#include <iconv.h>
#include <string>
#include <string_view>

// The UTF-8 text converted to iconvName; "" when the converter refuses any of it.
inline std::string iconvBytes(std::string_view utf8, const char* iconvName)
{
    iconv_t cd = iconv_open(iconvName, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "";
    std::string out(utf8.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* outPos = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &in, &inLeft, &outPos, &outLeft);
    iconv_close(cd);
    if (rc == size_t(-1) || inLeft != 0) return "";
    out.resize(out.size() - outLeft);
    return out;
}
