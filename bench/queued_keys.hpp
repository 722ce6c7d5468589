// A held key's worth of Downs typed ahead: 598 Downs in one write, from ".." to the last
// entry, and the bytes the program writes until it goes quiet; talvo2 beside its peers.
#pragma once
#include "bench/bench_program.hpp"
#include "bench/figure_table.hpp"

Figure measureQueuedDowns(const BenchProgram& program, const std::vector<BenchProgram>& peers, int sessions,
                          std::vector<std::string>& problems);
