// The command line's long options and -h: they answer on standard output without a terminal,
// and --help lists the switches beside them.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LongOption {
    std::string_view name;       // "--version"
    std::string_view alias;      // "-h", or empty
    std::string_view operands;   // what follows it, as --help shows it ("FILE..."), or empty
    std::string_view summary;
    // Runs the option on the arguments after it; returns the exit code.
    int (*run)(const std::vector<std::string>& operands);
};

const std::vector<LongOption>& longOptions();
// The text of --help and -h: usage, switches, long options, the INI file, where to read more.
std::string helpText();
// The first argument that is -h or begins with "--" decides: a known option runs and gives
// its exit code; an unknown one is refused on standard error with 2. None: nullopt, the
// editor starts.
std::optional<int> answerLongOption(int argc, char** argv);
