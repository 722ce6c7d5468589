/*
 * Finds the first control character a description may not hold and words the refusal; a line feed
 * passes, and so do an empty text and characters from 0x80 up.
 */
#include "control/set_text.hpp"

#include <cstdio>

namespace {

bool isRefusedControl(char32_t c) { return (c < 0x20 && c != U'\n') || c == 0x7F; }

const char* controlName(char32_t c)
{
    static const char* const kNames[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "TAB", "LF",
                                         "VT", "FF", "CR", "SO", "SI", "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                         "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US"};
    // The code is the index: 0x0D is entry 13, CR. Beyond the table only 0x7F gets here.
    return c < 0x20 ? kNames[c] : "DEL";
}

}  // namespace

std::string refusedInSetText(const Text& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isRefusedControl(text[i])) continue;
        char words[96];
        std::snprintf(words, sizeof words, "TEXT holds the control character 0x%02X (%s) at character %zu",
                      static_cast<unsigned>(text[i]), controlName(text[i]), i + 1);
        return words;
    }
    return std::string();
}
