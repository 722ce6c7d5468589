// The first frame on the 599-row listing, talvo2 against its peers in the same run: the time
// from the spawn until the whole first frame is on the screen, and the ratios to mc's and nnn's.
#pragma once
#include <vector>
#include "bench/bench_program.hpp"
#include "bench/figure_table.hpp"

// The times (median of runs, each program once unmeasured first, then alternating) and the
// ratios to mc's and to nnn's held against their targets.
std::vector<Figure> measureFirstFrameAgainstPeer(const BenchProgram& program, const std::vector<BenchProgram>& peers,
                                                 int runs, std::vector<std::string>& problems);
