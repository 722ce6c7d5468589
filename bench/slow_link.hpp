// A slow link: a reader that takes 20 KB a second from the pty while 590 Downs are typed at
// 200 keys a second, and the time from the last key until the screen settled (the final
// screen has arrived and nothing more comes); talvo2 beside its peers.
#pragma once
#include "bench/bench_program.hpp"
#include "bench/figure_table.hpp"

Figure measureSlowLink(const BenchProgram& program, const std::vector<BenchProgram>& peers, int sessions,
                       std::vector<std::string>& problems);
