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
};

// A figure with a target: Ok when met, else Missed.
Figure judged(std::string name, std::string value, std::string target, bool met);
Figure informative(std::string name, std::string value);
Figure notMeasured(std::string name, std::string target, std::string why);

// Formatting of values: "12.34 ms", "1.23 s", "3.2 us" by size; "2.41x"; "1234 B".
std::string timeText(double seconds);
std::string ratioText(double ratio);
std::string bytesText(double bytes);
std::string kilobytesText(long kilobytes);   // "5.3 MiB (5432 kB)"

// The figure | value | target | ok/MISSED table, then how many targets were missed.
void printFigureTable(const std::vector<Figure>& figures);
int missedCount(const std::vector<Figure>& figures);
