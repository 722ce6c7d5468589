/*
 * Builds colour sequences for PC attributes by reordering the colour bits.
 */
#include "terminal/pc_colors.hpp"

int ansiColorOfPc(int pcColor)
{
    const int c = pcColor & 15;
    // Bits 1 and 3 stay, bits 0 and 2 trade places: 6 (0110) becomes 3 (0011).
    return (c & 0b1010) | ((c & 1) << 2) | ((c & 4) >> 2);
}

std::string sgrForAttribute(uint8_t attr, int colors)
{
    const int fg = ansiColorOfPc(attr & 15);
    const int bg = ansiColorOfPc((attr >> 4) & 7);
    std::string sgr = "\x1b[0;";
    if (fg < 8) sgr += std::to_string(30 + fg);
    else if (colors >= 16) sgr += std::to_string(90 + fg - 8);
    else sgr += "1;" + std::to_string(30 + fg - 8);
    return sgr + ";" + std::to_string(40 + bg) + "m";
}
