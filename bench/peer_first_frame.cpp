/*
 * Starts two programs in turn on a pseudo-terminal, times each to its complete first frame and
 * judges the ratio of their medians. A failed start gives -1 and a text in problems, and one such
 * run leaves both figures unmeasured.
 */
#include "bench/peer_first_frame.hpp"

#include <chrono>
#include "bench/median.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTargetRatio = 0.35;

double timeToFirstFrame(const BenchProgram& program, std::vector<std::string>& problems)
{
    // The clock starts before the spawn. The result is computed before the terminal is destroyed,
    // so ending the program is not timed.
    const Clock::time_point start = Clock::now();
    PtyTerminal t(program.argv, program.options);
    std::string problem;
    if (awaitFirstFrame(t, program, problem)) return std::chrono::duration<double>(Clock::now() - start).count();
    problems.push_back(problem);
    return -1;
}

}  // namespace

std::vector<Figure> measureFirstFrameAgainstPeer(const BenchProgram& program, const BenchProgram& peer, int runs,
                                                 std::vector<std::string>& problems)
{
    const std::string name = "first frame, " + std::to_string(kStartRows) + " rows, beside the peer (median of " +
                             std::to_string(runs) + ")";
    const std::string ratioName = "first frame / the peer's";
    const std::string target = "<= " + ratioText(kTargetRatio);
    // An empty name is how a peer that is not installed arrives here.
    if (peer.name.empty()) return {notMeasured(name, "", "no mc"), notMeasured(ratioName, target, "no mc")};
    std::vector<double> own, peers;
    // Warm-up runs: their times are dropped, but their problems are still reported.
    timeToFirstFrame(program, problems);
    timeToFirstFrame(peer, problems);
    for (int i = 0; i < runs; ++i) {
        own.push_back(timeToFirstFrame(program, problems));
        peers.push_back(timeToFirstFrame(peer, problems));
    }
    if (std::find(own.begin(), own.end(), -1.0) != own.end() || std::find(peers.begin(), peers.end(), -1.0) != peers.end())
        return {notMeasured(name, "", "-"), notMeasured(ratioName, target, "-")};
    Figure times = informative(name, timeText(median(own)));
    times.peer = timeText(median(peers));
    const double ratio = median(own) / median(peers);
    Figure ratioFigure = judged(ratioName, ratioText(ratio), target, ratio <= kTargetRatio);
    // The share of the target used up: a ratio of 0.14 gives 0.14 / 0.35 = 0.4, and up to 1 is
    // within it.
    ratioFigure.ofTarget = ratioText(ratio / kTargetRatio);
    return {times, ratioFigure};
}
