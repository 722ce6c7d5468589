// CPU per list move and peak memory, talvo2 beside its peers: Downs and Ups sent one at a
// time, each once the program answered the one before and at least 20 ms after it was sent.
#pragma once
#include <vector>
#include "bench/bench_program.hpp"
#include "bench/figure_table.hpp"

// The CPU per key (median of sessions) and the largest VmHWM at the end of a session.
std::vector<Figure> measureMovesAgainstPeers(const BenchProgram& program, const std::vector<BenchProgram>& peers,
                                             int sessions, std::vector<std::string>& problems);
