// The in-process figures, measured with Google Benchmark: CPU time of the program's own
// functions on the bench directories, the console answered by a backend that never waits.
#pragma once
#include "bench/bench_directories.hpp"

// Medians over the repetitions, CPU seconds; negative when not run (filtered out).
struct InProcessFigures {
    double scanAndSort = -1;        // scanDirectory of the kFullFiles entries
    double read10k = -1;            // readDescriptionFile of 10,000 lines against that table
    double read1m = -1;             // the same with 1,000,000 lines
    double wc1m = -1;               // wc -l on that file, wall seconds, median of 7 after one unmeasured
    double perKeystroke = -1;       // runCommandLoop over the key cycle, per key
};

// Runs the benchmarks Google Benchmark's flags select (argv as after benchmark::Initialize),
// printing its own report as it goes.
InProcessFigures runInProcessBenchmarks(const BenchDirectories& dirs);
