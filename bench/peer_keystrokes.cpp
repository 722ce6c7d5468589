/*
 * Measures the CPU time of a list move and the peak memory of a program beside its peers. A
 * session starts a fresh program on its own pty, waits for the first frame and for quiet, sends
 * the paced moves and reads the process's counters while it still runs. Sessions go round robin
 * through the programs, and their results become two figures, each with the peers' values beside
 * it.
 */
#include "bench/peer_keystrokes.hpp"

#include <algorithm>
#include <chrono>
#include "bench/key_spacing.hpp"
#include "bench/median.hpp"
#include "bench/process_usage.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMoves = 1'000;
constexpr int kRun = 20;            // Downs, then as many Ups: the cursor stays in the window and its scroll
constexpr int kResponseMs = 250;

struct MoveSession {
    double perKey = -1;
    long peakKilobytes = -1;
};

MoveSession moveSession(const BenchProgram& program, std::vector<std::string>& problems)
{
    PtyTerminal t(program.argv, program.options);
    if (!awaitFirstFrame(t, program, problems)) return {};
    t.waitForQuiet(150);
    const double before = cpuSeconds(t.pid());
    for (int i = 0; i < kMoves; ++i) {
        const Clock::time_point sent = Clock::now();
        // Cleared before the key goes out, so that the wait below ends on output that came after
        // it.
        t.resetByteCount();
        // Keys 0 to 19 are Downs, 20 to 39 Ups, and so on: 1'000 moves make 25 such pairs.
        t.sendKey((i / kRun) % 2 == 0 ? "Down" : "Up");
        t.waitUntil([&] { return t.bytesReceived() > 0; }, kResponseMs, "output");
        awaitKeySpacing(t, sent);
    }
    t.waitForQuiet(150);
    return {(cpuSeconds(t.pid()) - before) / kMoves, peakResidentKilobytes(t.pid())};
}

double kilobytes(long kb) { return static_cast<double>(kb); }

std::string mebibytesText(double kb) { return kilobytesText(static_cast<long>(kb)); }

}  // namespace

std::vector<Figure> measureMovesAgainstPeers(const BenchProgram& program, const std::vector<BenchProgram>& peers,
                                             int sessions, std::vector<std::string>& problems)
{
    std::vector<BenchProgram> all{program};
    all.insert(all.end(), peers.begin(), peers.end());
    std::vector<std::vector<double>> cpu(all.size());
    std::vector<long> peak(all.size(), -1);
    for (int i = 0; i < sessions; ++i)
        for (size_t p = 0; p < all.size(); ++p) {
            // A peer with no name is skipped but keeps its index, so the values still line up with
            // peers.
            if (all[p].name.empty()) continue;
            const MoveSession s = moveSession(all[p], problems);
            cpu[p].push_back(s.perKey);
            // -1 means no session yet, -2 a failed one. The -2 sticks: peaks of 5000, a failure
            // and 6000 give 5000, -2, -2, and the figure counts as not measured.
            peak[p] = s.perKey < 0 || peak[p] == -2 ? -2 : std::max(peak[p], s.peakKilobytes);
        }
    std::vector<double> peerCpu, peerPeak;
    for (size_t p = 1; p < all.size(); ++p) {
        peerCpu.push_back(medianOfAll(cpu[p]));
        peerPeak.push_back(peak[p] < 0 ? -1 : kilobytes(peak[p]));
    }
    const double ownCpu = medianOfAll(cpu[0]), ownPeak = peak[0] < 0 ? -1 : kilobytes(peak[0]);
    const std::string cpuName = "CPU per Down/Up, " + std::to_string(kMoves) + " moves 20 ms apart, beside the peers";
    const std::string peakName = "peak resident memory after those moves (VmHWM)";
    Figure cpuFigure = ownCpu < 0 ? notMeasured(cpuName, "", "-") : informative(cpuName, timeText(ownCpu));
    Figure peakFigure = ownPeak < 0 ? notMeasured(peakName, "", "-") : informative(peakName, mebibytesText(ownPeak));
    return {withPeers(cpuFigure, ownCpu, peerCpu, timeText), withPeers(peakFigure, ownPeak, peerPeak, mebibytesText)};
}
