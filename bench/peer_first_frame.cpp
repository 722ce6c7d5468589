/*
 * Times the program and its peers from start to first frame, in alternating runs after one
 * unmeasured start of each, and returns a row of medians and two ratio rows. A failed start gives
 * -1 and an entry in problems; medianOfAll then voids that program's median, and the ratios that
 * need it are not measured.
 */
#include "bench/peer_first_frame.hpp"

#include <chrono>
#include "bench/median.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTargetRatio = 0.35;
constexpr double kNnnTargetRatio = 0.8;

double timeToFirstFrame(const BenchProgram& program, std::vector<std::string>& problems)
{
    const Clock::time_point start = Clock::now();
    PtyTerminal t(program.argv, program.options);
    std::string problem;
    if (awaitFirstFrame(t, program, problem)) return std::chrono::duration<double>(Clock::now() - start).count();
    problems.push_back(problem);
    return -1;
}

// The time over a peer's, held against the largest ratio the target allows.
Figure ratioTo(const std::string& name, double value, double peer, double limit)
{
    const std::string target = "<= " + ratioText(limit);
    // Also keeps a peer time of zero out of the division.
    if (value < 0 || peer <= 0) return notMeasured(name, target, "-");
    const double ratio = value / peer;
    Figure figure = judged(name, ratioText(ratio), target, ratio <= limit);
    // The share of the allowed ratio that is used: 0.28 against a limit of 0.35 gives 0.8.
    figure.ofTarget = ratioText(ratio / limit);
    return figure;
}

}  // namespace

std::vector<Figure> measureFirstFrameAgainstPeer(const BenchProgram& program, const std::vector<BenchProgram>& peers,
                                                 int runs, std::vector<std::string>& problems)
{
    const std::string name = "first frame, " + std::to_string(kStartRows) + " rows, beside the peers (median of " +
                             std::to_string(runs) + ")";
    const std::string ratioName = "first frame / mc's";
    std::vector<double> own;
    std::vector<std::vector<double>> peerTimes(peers.size());
    timeToFirstFrame(program, problems);
    // A peer with an empty name is not run but keeps its place, because the ratios below go by
    // position.
    for (const BenchProgram& peer : peers)
        if (!peer.name.empty()) timeToFirstFrame(peer, problems);
    for (int i = 0; i < runs; ++i) {
        own.push_back(timeToFirstFrame(program, problems));
        for (size_t p = 0; p < peers.size(); ++p)
            if (!peers[p].name.empty()) peerTimes[p].push_back(timeToFirstFrame(peers[p], problems));
    }
    const double value = medianOfAll(own);
    std::vector<double> peerValues;
    for (const std::vector<double>& times : peerTimes) peerValues.push_back(medianOfAll(times));
    Figure times = withPeers(value < 0 ? notMeasured(name, "", "-") : informative(name, timeText(value)), value,
                             peerValues, timeText);
    // peers[0] must be mc and peers[1] nnn; a shorter list leaves the ratio unmeasured.
    const double mc = peerValues.empty() ? -1 : peerValues[0];
    const double nnn = peerValues.size() < 2 ? -1 : peerValues[1];
    return {times, ratioTo(ratioName, value, mc, kTargetRatio), ratioTo("first frame / nnn's", value, nnn, kNnnTargetRatio)};
}
