/*
 * Builds the directories the benchmark works on, with entry names, sizes and descriptions that
 * come out the same on each run because they derive from an entry's index alone.
 * makeBenchDirectories asks for a temporary root and fills four listings through makeDirectory,
 * which makes the entries first and then a DESCRIPT.ION about them. Both steps take their names
 * from benchFileName, whose table is built on first use and then kept, so the description lines
 * match what is on disk. A failure on the way removes the root and hands back an empty one.
 */
#include "bench/bench_directories.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>
#include <system_error>
#include "bench/temporary_roots.hpp"

namespace fs = std::filesystem;

bool isBenchDirectory(int i) { return i % 30 == 7; }

std::string quotedIfBlank(const std::string& name)
{
    return name.find(' ') == std::string::npos ? name : "\"" + name + "\"";
}

namespace {

std::string upperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

bool makeEntries(const std::string& dir, int count)
{
    std::error_code error;
    fs::create_directories(dir, error);
    // The error of a failed create_directory ends the loop here and turns the result false; a file
    // that cannot be written returns at once.
    for (int i = 0; i < count && !error; ++i) {
        const fs::path path = fs::path(dir) / benchFileName(i);
        if (isBenchDirectory(i)) {
            fs::create_directory(path, error);
            continue;
        }
        std::ofstream out(path, std::ios::binary);
        // Sizes spread over 0 to 4095 bytes by index: entry 1 gets 131 bytes, entry 32 gets 4192 %
        // 4096 = 96.
        out << std::string(static_cast<size_t>((i * 131) % 4096), 'x');
        if (!out) return false;
    }
    return !error;
}

// Line k of a description file about entries 0..count-1: a third name an entry exactly, a
// third in upper case (found by folding), a third a file that is not there.
std::string descriptionLine(long k, int count)
{
    const int entry = static_cast<int>((k / 3) % count);
    std::string name = benchFileName(entry);
    if (k % 3 == 1) name = upperAscii(name);
    if (k % 3 == 2) name = "gone" + std::to_string(k) + ".txt";
    return quotedIfBlank(name) + " Description of " + benchFileName(entry) + ", line " + std::to_string(k) + "\r\n";
}

// 32 characters: room for the keys typed into it under the default maximum length of 40.
std::string fullDescription(int entry)
{
    // The fixed words alone are 36 characters, so the cut leaves exactly 32 whatever the name. A
    // blank at the cut becomes a dot, which keeps the length from ending in a blank.
    std::string text = ("About " + benchFileName(entry) + ", a description of some length").substr(0, 32);
    return text.back() == ' ' ? text.substr(0, 31) + "." : text;
}

// The first entries lines each name one entry exactly; the rest follow descriptionLine.
bool writeDescriptions(const std::string& dir, long lines, int entries)
{
    std::ofstream out(fs::path(dir) / "DESCRIPT.ION", std::ios::binary);
    std::string buffer;
    for (long k = 0; k < lines; ++k) {
        const int entry = static_cast<int>(k);
        if (k < entries) buffer += quotedIfBlank(benchFileName(entry)) + " " + fullDescription(entry) + "\r\n";
        else buffer += descriptionLine(k, entries);
        // Lines are gathered and written about a mebibyte at a time, so the million-line file is
        // neither held whole in memory nor written line by line.
        if (buffer.size() > (1 << 20)) {
            out << buffer;
            buffer.clear();
        }
    }
    out << buffer;
    return static_cast<bool>(out);
}

// files counts the DESCRIPT.ION itself, so one entry fewer is made. For the start listing 598
// files give 597 entries, and the description file and ".." bring it to 599 rows.
bool makeDirectory(const std::string& dir, int files, long lines)
{
    return makeEntries(dir, files - 1) && writeDescriptions(dir, lines, files - 1);
}

}  // namespace

// digits is a minimum width, filled with zeros: with 4, index 12 gives notes-0012.md and index 7,
// a directory, gives Dir0007.
std::string shapedName(int i, int digits)
{
    const bool directory = isBenchDirectory(i);
    char name[48];
    const char* shapes[] = {"file%0*d.txt", "IMG_%0*d.JPG", "notes-%0*d.md", "Read Me %0*d", "data%0*d.csv"};
    std::snprintf(name, sizeof name, directory ? "Dir%0*d" : shapes[i % 5], digits, i);
    return name;
}

namespace {

constexpr const char* kWords[] = {
    "report", "holiday", "budget", "invoice", "summer", "draft", "final", "meeting", "notes", "photo",
    "backup", "project", "kitchen", "garden", "letter", "minutes", "scan", "recipe", "tax", "contract",
    "Berlin", "family", "presentation", "quarterly", "review", "old", "new", "copy", "wedding", "school",
    "music", "invoice", "Jahresabschluss", "slides", "config", "readme", "travel", "bank", "statement", "map"};
constexpr const char* kExtensions[] = {".txt", ".pdf", ".jpg", ".docx", ".md", ".xlsx", ".zip", ".mp3", ".c", ""};
constexpr const char* kJoins[] = {" ", "-", "_", ""};

// A name of one to four words, now and then a year or a number, joined as people name files.
std::string madeName(int i)
{
    // The generator is seeded from the index, so a call with the same i gives the same name.
    // Unsigned arithmetic wraps by definition, and next uses the upper bits because the low bits
    // of such a generator repeat quickly. The order of the draws is part of the result: one added
    // or moved changes the names that follow from it.
    unsigned state = 2654435761u * static_cast<unsigned>(i + 1);
    const auto next = [&](unsigned n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    const int words = 1 + static_cast<int>(next(4));
    const char* join = kJoins[next(4)];
    std::string name;
    for (int w = 0; w < words; ++w) name += (w ? join : "") + std::string(kWords[next(std::size(kWords))]);
    // One name in three or so gets a number, either a year from 1995 to 2024 or a value from 0 to
    // 119.
    if (next(3) == 0) name += join + std::to_string(next(2) ? 1995 + next(30) : next(120));
    return isBenchDirectory(i) ? name : name + kExtensions[next(std::size(kExtensions))];
}

std::string foldedAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

// The names of the bench's small directories, each unique without regard to case.
const std::vector<std::string>& madeNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        std::set<std::string> folded;
        for (int i = 0; i < kFullFiles; ++i) {
            std::string name = madeName(i);
            // A name already taken in another case gets " (2)", then " (3)" and so on, after its
            // extension. Folding before the comparison is what lets an upper-case description line
            // match a single entry.
            for (int n = 2; !folded.insert(foldedAscii(name)).second; ++n) name = madeName(i) + " (" + std::to_string(n) + ")";
            made.push_back(name);
        }
        return made;
    }();
    return names;
}

}  // namespace

// Indexes from kFullFiles on fall outside the table and get a numbered name instead; i must not be
// negative, since it is used as an index.
std::string benchFileName(int i) { return i < kFullFiles ? madeNames()[static_cast<size_t>(i)] : shapedName(i, 4); }

BenchDirectories makeBenchDirectories()
{
    const std::string root = makeTemporaryRoot("/tmp/talvo2-bench-XXXXXX");
    if (root.empty()) return {};
    BenchDirectories dirs{root, root + "/start", root + "/full", root + "/lines10k", root + "/lines1m", root + "/home"};
    std::error_code error;
    fs::create_directories(dirs.home + "/.config", error);
    // The && chain stops at the first directory that fails, and the removal below then takes away
    // what was already made.
    const bool made = !error && makeDirectory(dirs.start, kStartRows - 1, 600) &&
                      makeDirectory(dirs.full, kFullFiles, 600) &&
                      makeDirectory(dirs.lines10k, kFullFiles, 10'000) &&
                      makeDirectory(dirs.lines1m, kFullFiles, 1'000'000);
    if (made) return dirs;
    std::fprintf(stderr, "could not make the bench directories under %s\n", root.c_str());
    removeBenchDirectories(dirs);
    return {};
}

void removeBenchDirectories(const BenchDirectories& dirs) { removeTemporaryRoot(dirs.root); }
