/*
 * Defaults shared by backends: an attribute map where map[a] is a, and a clock unaffected by
 * system time changes.
 */
#include "terminal/console_backend.hpp"

#include <chrono>
#include <numeric>

AttributeMap identityAttributes()
{
    AttributeMap map;
    std::iota(map.begin(), map.end(), uint8_t{0});
    return map;
}

int64_t ConsoleBackend::clockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
