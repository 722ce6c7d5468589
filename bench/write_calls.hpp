// write() calls per update: the process's write calls for one key after it had gone quiet,
// the median over several single keys; talvo2 beside its peers.
#pragma once
#include "bench/bench_program.hpp"
#include "bench/figure_table.hpp"

Figure measureWriteCalls(const BenchProgram& program, const std::vector<BenchProgram>& peers,
                         std::vector<std::string>& problems);
