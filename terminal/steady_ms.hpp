// The one clock the terminal layer stamps and times by: milliseconds of the steady clock.
#pragma once
#include <chrono>
#include <cstdint>

inline int64_t steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
