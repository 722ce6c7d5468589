// A program the pseudo-terminal figures are taken of: how to start it on the bench's listing
// and how to tell that its first frame is complete. talvo2 and its peers, the two-panel file
// manager mc and the one-panel nnn, are started the same way, so their figures stand side by side.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "bench/bench_directories.hpp"
#include "support/pty_terminal.hpp"

struct BenchProgram {
    std::string name;                       // "talvo2", "mc", "nnn"; empty: not installed
    std::vector<std::string> argv;
    TerminalOptions options;                // 80x25 xterm-256color, its own HOME under the bench root
    std::function<bool(const PtyTerminal&)> frameShown;   // the whole first frame is on the screen
    int windowRows = 0;                     // list rows shown at once; the first is ".."
};

BenchProgram talvo2Program(const BenchDirectories& dirs);
// mc -u -d on the listing: no subshell, no mouse, its configuration, data and cache under
// the bench root. name is empty when mc is not installed.
BenchProgram peerProgram(const BenchDirectories& dirs);
// nnn on the listing, with its configuration under the bench root; empty name when not installed.
BenchProgram nnnProgram(const BenchDirectories& dirs);
// The peers in the order of the table's columns, mc then nnn; one not installed has an empty name.
std::vector<BenchProgram> peerPrograms(const BenchDirectories& dirs);
// The peers' names as the table's columns.
inline const std::vector<std::string> kPeerNames = {"mc", "nnn"};

// Starts the program's session and waits for its first frame; false (with why in problem)
// when it did not come within 10 s.
bool awaitFirstFrame(PtyTerminal& t, const BenchProgram& program, std::string& problem);
// As above, with why added to problems.
bool awaitFirstFrame(PtyTerminal& t, const BenchProgram& program, std::vector<std::string>& problems);

// A figure of talvo2 and its peers: each measured sessions times, alternating, the medians kept
// (-1 where a run was not measured, and for a peer that is not installed).
struct SideBySide {
    double value = -1;
    std::vector<double> peers;   // in the order of the peers given
};
SideBySide measuredSideBySide(const BenchProgram& program, const std::vector<BenchProgram>& peers, int sessions,
                              const std::function<double(const BenchProgram&)>& measure);
