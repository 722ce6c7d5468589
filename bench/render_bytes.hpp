// Bytes written per key for the keys whose cost a slow link feels most: moves in the list,
// the scroll at the window's edge, typing and Backspace, talvo2 beside its peers (whose typing
// goes to its command line) and each beside its target.
#pragma once
#include <vector>
#include "bench/bench_program.hpp"
#include "bench/figure_table.hpp"

// Sessions of the two alternate; a peer with an empty name is left out.
std::vector<Figure> measureRenderBytes(const BenchProgram& program, const std::vector<BenchProgram>& peers, int sessions,
                                       std::vector<std::string>& problems);
