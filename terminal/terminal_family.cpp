/*
 * Recognises rxvt by the first four characters of $COLORTERM and switches off character repeats
 * for it.
 */
#include "terminal/terminal_family.hpp"

#include <cstdlib>
#include <cstring>

TerminalFamily terminalFamilyOf(const char* colorterm)
{
    if (colorterm && std::strncmp(colorterm, "rxvt", 4) == 0) return TerminalFamily::Rxvt;
    return TerminalFamily::Other;
}

TerminalFamily terminalFamilyOfEnvironment() { return terminalFamilyOf(std::getenv("COLORTERM")); }

void fitOutputToTerminal(OutputStrings& strings, TerminalFamily family)
{
    if (family != TerminalFamily::Rxvt) return;
    strings.rep = nullptr;
    // Cleared together with rep because TerminalOutput::repeatBytes tests this flag, not rep.
    strings.repeatsLast = false;
}
