/*
 * Counts the bytes a program writes in answer to a whole list's worth of Downs sent at once. Each
 * session starts the program anew, lets it go quiet, sends the keys and waits for quiet again; the
 * sessions alternate with the peers' and the result is held against a byte limit.
 */
#include "bench/queued_keys.hpp"

#include "bench/key_bytes.hpp"

namespace {

constexpr int kDowns = kStartRows - 1;
constexpr int kQuietMs = 300;
constexpr double kTargetBytes = 20'000;

// -1 when the program did not start or did not end on the last entry.
double bytesForQueuedDowns(const BenchProgram& program, std::vector<std::string>& problems)
{
    PtyTerminal t(program.argv, program.options);
    if (!awaitFirstFrame(t, program, problems)) return -1;
    t.waitForQuiet(kQuietMs);
    // Built before the byte count is reset, from the output the program has written since its
    // start.
    const std::string downs = repeatedKey(t.rawOutput(), "<Down>", kDowns);
    t.resetByteCount();
    t.send(downs);
    t.waitForQuiet(kQuietMs, 30000);
    const double bytes = static_cast<double>(t.bytesReceived());
    const std::string last = "Entry " + std::to_string(kStartRows) + " of " + std::to_string(kStartRows);
    // This counter is talvo2's own, so only its sessions are checked: with 599 rows, 598 Downs
    // from entry 1 must show "Entry 599 of 599".
    if (program.name == "talvo2" && t.rowText(0).find(last) == std::string::npos) {
        problems.push_back("talvo2 did not reach the last entry after " + std::to_string(kDowns) + " Downs:\n" + t.screenDump());
        return -1;
    }
    return bytes;
}

}  // namespace

Figure measureQueuedDowns(const BenchProgram& program, const std::vector<BenchProgram>& peers, int sessions,
                          std::vector<std::string>& problems)
{
    const auto measure = [&](const BenchProgram& measured) { return bytesForQueuedDowns(measured, problems); };
    const SideBySide figures = measuredSideBySide(program, peers, sessions, measure);
    return limited(std::to_string(kDowns) + " Downs queued in one write: bytes until quiet",
                   figures.value, kTargetBytes, bytesText, figures.peers);
}
