// The scale figures: talvo2 on directories of 100,000 and 1,000,000 entries, a 1,000,000-line
// DESCRIPT.ION and a 4 GiB sparse one, each beside ls, vim, wc or cp on the same files in the
// same run, and nnn's memory on the large directories. Times are wall seconds to the first complete frame (or to the program's end for
// the others), CPU seconds from /proc for keys, memory as VmHWM.
#pragma once
#include <string>
#include <vector>
#include "bench/bench_directories.hpp"
#include "bench/figure_table.hpp"
#include "bench/large_directories.hpp"

// A measured value, or why there is none ("ran longer than 60 s").
struct Measured {
    double value = -1;
    std::string failure;
    bool measured() const { return value >= 0; }
};

struct LargeFigures {
    Measured frame100k, lsLong100k, lsNames100k;      // seconds, medians
    Measured frame1m, lsLong1m;
    Measured frameLines1m, vimLines1m;
    Measured rss100k, rss100kSaved, rss1m, rssSparse;  // kB
    Measured nnnRss100k, nnnRss1m;                     // kB, nnn on the same directories
    Measured readSparse, wcSparse;                     // seconds, medians
    Measured down1m, down600;                          // CPU seconds per Down
    Measured search1m;                                 // CPU seconds of the search
    Measured save1m, copy1m;                           // seconds, medians
    std::vector<std::string> problems;
};

LargeFigures measureLargeFigures(const LargeDirectories& large, const BenchDirectories& small, int runs);
void addLargeFigures(std::vector<Figure>& table, const LargeFigures& figures, int runs);
