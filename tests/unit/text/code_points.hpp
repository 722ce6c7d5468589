// "[U+0041 U+00E9]": every character of a text, for failure messages about invisible ones.
#pragma once
#include <cstdio>
#include <string>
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
