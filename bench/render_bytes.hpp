// Bytes the renderer sends for the keys whose cost a slow link feels most: moves in the list,
// the scroll at the window's edge, typing and Backspace, each beside its target.
#pragma once
#include <vector>
#include "bench/bench_directories.hpp"
#include "bench/figure_table.hpp"

std::vector<Figure> measureRenderBytes(const BenchDirectories& dirs, int sessions);
