// Slow links: a reader that takes 20 KB a second from the pty while 590 Downs are typed at
// 200 keys a second, and one that takes 960 B a second from the start while 50 Downs are typed
// at 10 keys a second; each the time from the last key until the screen settled (the final
// screen has arrived and nothing more comes), talvo2 beside its peers. The typing figure's
// target is twice the time talvo2's first frame took to cross the link.
#pragma once
#include <vector>
#include "bench/bench_program.hpp"
#include "bench/figure_table.hpp"

std::vector<Figure> measureSlowLink(const BenchProgram& program, const std::vector<BenchProgram>& peers, int sessions,
                                    std::vector<std::string>& problems);
