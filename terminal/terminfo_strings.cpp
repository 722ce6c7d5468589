#include "terminal/terminfo_strings.hpp"

#include <cstring>
#include <unordered_map>
#include <curses.h>
#include <term.h>

const char* terminfoString(const char* name)
{
    const char* value = tigetstr(name);
    // tigetstr gives -1 for a name that is no string capability.
    return value == reinterpret_cast<const char*>(-1) || value == nullptr || !*value ? nullptr : value;
}

std::string withoutPadding(const char* value)
{
    std::string out;
    for (const char* p = value; p && *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            if (const char* close = std::strchr(p, '>')) {
                // The loop's ++p then steps past '>': "A$<5>B" becomes "AB".
                p = close;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

std::string terminfoText(const char* name)
{
    const char* value = terminfoString(name);
    return value ? withoutPadding(value) : std::string();
}

namespace {

// tiparm parses the capability on every call, and an update asks for the same moves and
// colours many times over: the answers are kept, keyed by the capability's address and
// checked against its text (terminfo's strings are replaced when another terminal is set up).
struct ParameterKey {
    const char* cap = nullptr;
    int a = 0, b = 0, count = 0;
    bool operator==(const ParameterKey&) const = default;
};

struct ParameterKeyHash {
    size_t operator()(const ParameterKey& k) const
    {
        return std::hash<const void*>()(k.cap) ^ (static_cast<size_t>(k.a) * 0x9E3779B1u) ^
               (static_cast<size_t>(k.b) << 20) ^ static_cast<size_t>(k.count);
    }
};

struct KeptParameters {
    std::string cap;     // the capability's text when it was kept
    std::string value;
};

constexpr size_t kMostKeptParameters = 4096;

const std::string& keptParameters(const char* cap, int a, int b, int count)
{
    static std::unordered_map<ParameterKey, KeptParameters, ParameterKeyHash> kept;
    const ParameterKey key{cap, a, b, count};
    const auto found = kept.find(key);
    if (found != kept.end() && found->second.cap == cap) return found->second.value;
    if (kept.size() >= kMostKeptParameters) kept.clear();
    KeptParameters& entry = kept[key];
    entry.cap = cap;
    entry.value = withoutPadding(count == 1 ? tiparm(cap, a) : tiparm(cap, a, b));
    return entry.value;
}

}  // namespace

std::string withParameters(const char* cap, int a) { return keptParameters(cap, a, 0, 1); }

std::string withParameters(const char* cap, int a, int b) { return keptParameters(cap, a, b, 2); }
