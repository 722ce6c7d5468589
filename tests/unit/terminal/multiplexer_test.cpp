// Which multiplexer the environment names, whatever TERM says inside it.
#include <gtest/gtest.h>
#include "terminal/multiplexer.hpp"

// A table of STY, TMUX and TERM values goes through multiplexerOf, which takes them as arguments,
// so the environment the test runs in plays no part.
TEST(Multiplexer, TheEnvironmentNamesItWhateverTermSays)
{
    struct Case {
        const char *sty, *tmux, *term;
        Multiplexer is;
    };
    // A null pointer is an unset variable, and the row of empty strings expects the same answer as
    // unset ones.
    const Case cases[] = {
        {nullptr, nullptr, "xterm-256color", Multiplexer::None},
        {"", "", "xterm-256color", Multiplexer::None},
        {nullptr, nullptr, "screen-256color", Multiplexer::None},   // tmux or screen over ssh: terminfo decides
        {"1234.pts-0.host", nullptr, "xterm-256color", Multiplexer::Screen},
        {"1234.pts-0.host", nullptr, "screen", Multiplexer::Screen},
        {nullptr, nullptr, "screen.xterm-256color", Multiplexer::Screen},
        {nullptr, "/tmp/tmux-0/default,99,0", "xterm-256color", Multiplexer::Tmux},
        {nullptr, "/tmp/tmux-0/default,99,0", "tmux-256color", Multiplexer::Tmux},
        {"1234.pts-0.host", "/tmp/tmux-0/default,99,0", "tmux-256color", Multiplexer::Screen},   // around the tmux
    };
    // The message replaces null pointers, since streaming a null const char* is undefined
    // behaviour.
    for (const Case& c : cases)
        EXPECT_EQ(multiplexerOf(c.sty, c.tmux, c.term), c.is)
            << "STY=" << (c.sty ? c.sty : "(unset)") << " TMUX=" << (c.tmux ? c.tmux : "(unset)") << " TERM=" << c.term;
}
