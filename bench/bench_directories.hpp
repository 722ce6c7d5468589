// The directories the benchmark works on, made once under a fresh temporary root.
#pragma once
#include <string>

// Rows the program makes of a directory: its entries and "..".
constexpr int kStartRows = 599;    // the listing the start and key figures have always been taken on
constexpr int kFullFiles = 600;    // entries of the scan directory, its DESCRIPT.ION among them

// Each file is described in the first lines of the DESCRIPT.ION, in 32 characters; later
// lines name entries exactly, in upper case, or files that are not there.
struct BenchDirectories {
    std::string root;
    std::string start;      // 597 files and a 600-line DESCRIPT.ION: kStartRows rows
    std::string full;       // kFullFiles files, one of them a 600-line DESCRIPT.ION
    std::string lines10k;   // as full, with a DESCRIPT.ION of 10,000 lines
    std::string lines1m;    // as full, with a DESCRIPT.ION of 1,000,000 lines
    std::string home;       // HOME and XDG_CONFIG_HOME of the program runs
};

// Empty root when the directories could not be made (the reason went to stderr).
BenchDirectories makeBenchDirectories();
void removeBenchDirectories(const BenchDirectories& dirs);

// The name of the i-th file of a bench directory: one to four words of varied lengths, some
// joined by blanks, some with a year or a number, unique without regard to case.
std::string benchFileName(int i);
// The i-th name in those shapes with its number in digits digits.
std::string shapedName(int i, int digits);
// Every 30th entry is a directory, so the sort has both kinds to order.
bool isBenchDirectory(int i);
// A name with a blank as a DESCRIPT.ION line names it: in quotes.
std::string quotedIfBlank(const std::string& name);
