#include "terminal/console_backend.hpp"

#include <numeric>

AttributeMap identityAttributes()
{
    AttributeMap map;
    std::iota(map.begin(), map.end(), uint8_t{0});
    return map;
}
