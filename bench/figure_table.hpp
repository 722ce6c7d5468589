// The benchmark's result: one row per figure, with its target and whether it was met.
#pragma once
#include <string>
#include <vector>

enum class Verdict { None, Ok, Missed, NotMeasured };

struct Figure {
    std::string name;
    std::string value;          // with its unit
    std::string target;         // empty when the figure has none
    Verdict verdict = Verdict::None;
    std::vector<std::string> peers;   // the peers' figures beside it (kPeerNames' order), empty: none
    std::string ofPeer;         // value / the better (smaller) peer's ("1.06x"), empty: no peer
    std::string ofTarget;       // value / target ("0.94x"), empty when the target is no limit
};

// A figure with a target: Ok when met, else Missed.
Figure judged(std::string name, std::string value, std::string target, bool met);
Figure informative(std::string name, std::string value);
Figure notMeasured(std::string name, std::string target, std::string why);
// A figure held against a limit it must not exceed, with the ratio to the limit; value < 0:
// not measured. A peer's value < 0: it has no such figure or it was not measured ("-").
Figure limited(std::string name, double value, double limit, std::string (*text)(double),
               const std::vector<double>& peers = {});
// The figure with the peers' values beside it and value's ratio to the smallest of them.
Figure withPeers(Figure figure, double value, const std::vector<double>& peers, std::string (*text)(double));

// Formatting of values: "12.34 ms", "1.23 s", "3.2 us" by size; "2.41x"; "1234 B".
std::string timeText(double seconds);
std::string ratioText(double ratio);
std::string bytesText(double bytes);
std::string countText(double count);                 // "7", "1.5"
std::string kilobytesText(long kilobytes);   // "5.3 MiB (5432 kB)"

// The figure | value | one column per peer | of the better peer | target | of target | ok/MISSED
// table, then how many targets were missed.
void printFigureTable(const std::vector<Figure>& figures, const std::vector<std::string>& peerNames);
int missedCount(const std::vector<Figure>& figures);
