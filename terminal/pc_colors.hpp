// PC text-mode colours on an ANSI terminal. The PC numbers its colours blue-green-red
// (1 blue, 4 red), ANSI red-green-blue (1 red, 4 blue): the orders differ by bits 0 and 2.
#pragma once
#include <cstdint>
#include <string>

// PC colour 0-15 to the ANSI palette index 0-15.
int ansiColorOfPc(int pcColor);
// The SGR sequence that paints a PC attribute (foreground bits 0-3, background bits 4-6) on a
// terminal of that many colours: it resets first, then bright foregrounds use 90-97 with 16
// colours or more and bold with fewer.
std::string sgrForAttribute(uint8_t attr, int colors);
