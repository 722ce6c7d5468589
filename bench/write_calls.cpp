#include "bench/write_calls.hpp"

#include "bench/median.hpp"
#include "bench/process_usage.hpp"

namespace {

constexpr int kQuietMs = 150;
// Moves, typing and Backspace, each an update of its own.
constexpr const char* kKeys[] = {"<Down>", "<Down>", "<Down>", "x", "y", "<BS>", "<BS>", "<Up>", "<Down>"};

// The median of the keys' write calls; -1 when the program did not start or /proc has no count.
double writesPerKey(const BenchProgram& program, std::vector<std::string>& problems)
{
    PtyTerminal t(program.argv, program.options);
    if (!awaitFirstFrame(t, program, problems)) return -1;
    std::vector<double> calls;
    for (const char* key : kKeys) {
        t.waitForQuiet(kQuietMs);
        const long before = writeCalls(t.pid());
        t.type(key);
        t.waitForQuiet(kQuietMs);
        const long after = writeCalls(t.pid());
        if (before < 0 || after < 0) return -1;
        calls.push_back(static_cast<double>(after - before));
    }
    return median(calls);
}

}  // namespace

Figure measureWriteCalls(const BenchProgram& program, const std::vector<BenchProgram>& peers,
                         std::vector<std::string>& problems)
{
    std::vector<double> peerCalls;
    // nnn's letters and Backspace are commands, not typing: it has no such update.
    for (const BenchProgram& peer : peers)
        peerCalls.push_back(peer.name.empty() || peer.name == "nnn" ? -1 : writesPerKey(peer, problems));
    return limited("write() calls per update (median of 9 single keys)", writesPerKey(program, problems), 1, countText,
                   peerCalls);
}
