// The bytes of keys as the terminal sends them, for writing many in one go.
#pragma once
#include <string>
#include "support/pty_key_sequences.hpp"

// The key count times over, in the cursor key mode the program's output (from its start)
// left the terminal in: ESC O B after DECCKM set (CSI ? 1 h), ESC [ B otherwise.
inline std::string repeatedKey(const std::string& outputSinceStart, const std::string& key, int count)
{
    const size_t set = outputSinceStart.rfind("\x1b[?1h"), reset = outputSinceStart.rfind("\x1b[?1l");
    const bool application = set != std::string::npos && (reset == std::string::npos || reset < set);
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += keySequence(key, application);
    return bytes;
}
