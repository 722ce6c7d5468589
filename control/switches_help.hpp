// The switches as --help lists them: one row per switch, in the order shown.
#pragma once
#include <string_view>
#include <vector>

struct SwitchHelp {
    std::string_view spelling;   // "/Lnnn": the slash, the letter and the form of the value
    std::string_view summary;    // one sentence, wrapped by the printer
};

const std::vector<SwitchHelp>& switchHelp();
