// "[U+0041 U+00E9]" and "[63 C3 A9]": every character of a text, every byte of a string, for
// failure messages about invisible ones.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include "text/text.hpp"

inline std::string hex(const Text& text)
{
    std::string out;
    char buf[16];
    for (char32_t c : text) {
        std::snprintf(buf, sizeof buf, "%sU+%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
        out += buf;
    }
    return "[" + out + "]";
}

inline std::string hex(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return "[" + out + "]";
}
