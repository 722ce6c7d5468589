// The large directories of the scale figures, made once per run under their own temporary
// root with plain system calls (a million files through std::filesystem takes minutes).
#pragma once
#include <string>

constexpr int kHundredThousand = 100'000;
constexpr int kMillion = 1'000'000;
constexpr long long kSparseBytes = 4LL << 30;
constexpr int kSparseEntries = 10;

struct LargeDirectories {
    std::string root;
    std::string entries100k;   // 99,999 files and subdirectories and a DESCRIPT.ION of 100,000 lines
    std::string entries1m;     // as entries100k, with 999,999 entries and 1,000,000 lines
    std::string sparse;        // 9 files and a 4 GiB DESCRIPT.ION: real lines at both ends, a hole between
    std::string home;
};

// Empty root when they could not be made (the reason went to stderr).
LargeDirectories makeLargeDirectories();
void removeLargeDirectories(const LargeDirectories& dirs);
