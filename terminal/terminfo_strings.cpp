#include "terminal/terminfo_strings.hpp"

#include <cstring>
#include <curses.h>
#include <term.h>

const char* terminfoString(const char* name)
{
    const char* value = tigetstr(name);
    return value == reinterpret_cast<const char*>(-1) || value == nullptr || !*value ? nullptr : value;
}

std::string withoutPadding(const char* value)
{
    std::string out;
    for (const char* p = value; p && *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            if (const char* close = std::strchr(p, '>')) {
                p = close;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

std::string terminfoText(const char* name)
{
    const char* value = terminfoString(name);
    return value ? withoutPadding(value) : std::string();
}

std::string withParameters(const char* cap, int a) { return withoutPadding(tiparm(cap, a)); }

std::string withParameters(const char* cap, int a, int b) { return withoutPadding(tiparm(cap, a, b)); }
