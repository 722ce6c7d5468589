/*
 * Supplies the map that leaves each attribute unchanged and the default clock, steadyMs.
 */
#include "terminal/console_backend.hpp"

#include <numeric>
#include "terminal/steady_ms.hpp"

AttributeMap identityAttributes()
{
    AttributeMap map;
    std::iota(map.begin(), map.end(), uint8_t{0});
    return map;
}

int64_t ConsoleBackend::clockMs() { return steadyMs(); }
