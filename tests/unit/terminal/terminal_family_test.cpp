// rxvt-unicode by $COLORTERM, whatever TERM says, and the repeat it lacks taken out.
#include <gtest/gtest.h>
#include "terminal/terminal_family.hpp"

// Checks that the value of $COLORTERM alone decides the terminal family, and that fitting the
// output strings to that family drops character repetition for Rxvt only. The value has to begin
// with "rxvt": "rxvt-mono" counts, "xterm-rxvt" does not, and an unset variable arrives as a null
// pointer and gives Other.
TEST(TerminalFamily, RxvtUnicodeIsKnownByColortermAndSendsNoRepeat)
{
    const std::pair<const char*, TerminalFamily> cases[] = {
        {"rxvt-xpm", TerminalFamily::Rxvt}, {"rxvt", TerminalFamily::Rxvt},      {"rxvt-mono", TerminalFamily::Rxvt},
        {"truecolor", TerminalFamily::Other}, {"", TerminalFamily::Other},       {nullptr, TerminalFamily::Other},
        {"xterm-rxvt", TerminalFamily::Other},
    };
    for (const auto& [colorterm, family] : cases)
        EXPECT_EQ(terminalFamilyOf(colorterm), family) << (colorterm ? colorterm : "(unset)");

    static const char rep[] = "%p1%c\x1b[%p2%{1}%-%db";
    for (const TerminalFamily family : {TerminalFamily::Rxvt, TerminalFamily::Other}) {
        OutputStrings strings;
        strings.rep = rep;
        strings.repeatsLast = true;
        strings.bce = true;
        // Both repeat fields must go together: rep becomes null and repeatsLast false for Rxvt,
        // while Other keeps what was set above.
        fitOutputToTerminal(strings, family);
        const bool other = family == TerminalFamily::Other;
        EXPECT_EQ(strings.rep != nullptr, other);
        EXPECT_EQ(strings.repeatsLast, other);
        EXPECT_TRUE(strings.bce);   // it erases with the background in force
    }
}
