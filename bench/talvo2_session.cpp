/*
 * Describes how talvo2 is started and recognised as ready, and holds the helpers the measurements
 * share. A BenchProgram carries its own frameShown test, so awaitFirstFrame works for talvo2 and
 * the peers alike, and measuredSideBySide runs any measurement that yields one number over all of
 * them.
 */
#include "bench/bench_program.hpp"

#include "bench/median.hpp"

namespace {

// The top bar with its entry counter, the window's last row with a description and the status
// line of the first entry, "..": the frame is complete once all three are on the screen.
bool listFrameShown(const PtyTerminal& t)
{
    // The entry number is padded to three columns, hence the three spaces before the 1.
    const std::string counter = "Entry   1 of " + std::to_string(kStartRows);
    const std::string lastRow = t.rowText(23);
    return t.rowText(0).find(counter) != std::string::npos && t.rowText(24).rfind("..", 0) == 0 &&
           (lastRow.find("About ") != std::string::npos || lastRow.find("Description ") != std::string::npos);
}

}  // namespace

BenchProgram talvo2Program(const BenchDirectories& dirs)
{
    // The closing 23 is the window's height: list rows 1 to 23, between the top bar on row 0 and
    // the status line on row 24.
    return {"talvo2",
            {TALVO2_BINARY},
            {.env = {"HOME=" + dirs.home, "XDG_CONFIG_HOME=" + dirs.home + "/.config"}, .workingDirectory = dirs.start},
            listFrameShown,
            23};
}

bool awaitFirstFrame(PtyTerminal& t, const BenchProgram& program, std::string& problem)
{
    // Gives up after 10 seconds; problem is written only then and left as it was on success.
    const testing::AssertionResult shown = t.waitUntil([&] { return program.frameShown(t); }, 10000, "the first frame");
    if (!shown) problem = program.name + " did not show its first frame: " + shown.message();
    return static_cast<bool>(shown);
}

bool awaitFirstFrame(PtyTerminal& t, const BenchProgram& program, std::vector<std::string>& problems)
{
    std::string problem;
    if (awaitFirstFrame(t, program, problem)) return true;
    problems.push_back(problem);
    return false;
}

SideBySide measuredSideBySide(const BenchProgram& program, const std::vector<BenchProgram>& peers, int sessions,
                              const std::function<double(const BenchProgram&)>& measure)
{
    std::vector<double> values;
    std::vector<std::vector<double>> peerValues(peers.size());
    for (int i = 0; i < sessions; ++i) {
        // With two peers the order is program, first peer, second peer, then the same again, so a
        // slow spell of the machine is less likely to hit just one of them.
        values.push_back(measure(program));
        for (size_t p = 0; p < peers.size(); ++p)
            if (!peers[p].name.empty()) peerValues[p].push_back(measure(peers[p]));
    }
    SideBySide figures{medianOfAll(values), {}};
    // An unnamed peer has no values but still gets its entry, which keeps figures.peers in the
    // order of peers.
    for (const std::vector<double>& v : peerValues) figures.peers.push_back(medianOfAll(v));
    return figures;
}
