/*
 * Picks the multiplexer from environment values passed in as arguments, with a thin wrapper that
 * fetches them, and removes output strings to match.
 */
#include "terminal/multiplexer.hpp"

#include <cstdlib>
#include <cstring>

namespace {

bool isSet(const char* value) { return value && *value; }

}  // namespace

Multiplexer multiplexerOf(const char* sty, const char* tmux, const char* term)
{
    // Tested before TMUX, so Screen wins when both are set. The 7 characters include the dot:
    // "screen.xterm" matches, "screen-256color" does not.
    if (isSet(sty) || (isSet(term) && std::strncmp(term, "screen.", 7) == 0)) return Multiplexer::Screen;
    if (isSet(tmux)) return Multiplexer::Tmux;
    return Multiplexer::None;
}

Multiplexer multiplexerOfEnvironment(const char* term)
{
    return multiplexerOf(std::getenv("STY"), std::getenv("TMUX"), term);
}

void fitOutputToMultiplexer(OutputStrings& strings, Multiplexer multiplexer)
{
    if (multiplexer != Multiplexer::Screen) return;
    strings.rep = nullptr;
    strings.repeatsLast = false;
    strings.bce = false;
}

bool mouseByDefault(Multiplexer multiplexer) { return multiplexer != Multiplexer::Screen; }
