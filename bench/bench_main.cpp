// talvo2_bench: the figures that make a full-screen editor feel instant, each beside its
// target. Google Benchmark's flags (--benchmark_filter=...) select the in-process part;
// --runs=N sets the start-up runs (7), --sessions=N the pseudo-terminal sessions (3),
// --no-pty leaves the whole-program part out, --dump prints the output of each measured key;
// --large-runs=N sets the runs of the scale figures (3), --no-large leaves them out,
// --large-only measures nothing else.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "bench/bench_directories.hpp"
#include "bench/figure_table.hpp"
#include "bench/in_process.hpp"
#include "bench/key_cycle.hpp"
#include "bench/large_directories.hpp"
#include "bench/large_figures.hpp"
#include "bench/peer_first_frame.hpp"
#include "bench/peer_keystrokes.hpp"
#include "bench/queued_keys.hpp"
#include "bench/render_bytes.hpp"
#include "bench/slow_link.hpp"
#include "bench/whole_program.hpp"
#include "bench/write_calls.hpp"

namespace {

// What the command line asks for, with the values that hold when a flag is absent. valid turns
// false on an unknown argument, and main then stops before it makes a directory.
struct BenchOptions {
    WholeProgramOptions wholeProgram;
    bool pty = true;
    bool dump = false;
    bool large = true;
    bool onlyLarge = false;
    int largeRuns = 3;
    bool valid = true;
};

// Leaves value alone when arg does not begin with prefix, so the caller can try one flag after
// another. atoi gives 0 for text that is no number and the floor is 1, so --runs=0 and --runs=x
// both mean one run.
bool numberOption(const char* arg, const char* prefix, int& value)
{
    const size_t n = std::strlen(prefix);
    if (std::strncmp(arg, prefix, n) != 0) return false;
    value = std::max(1, std::atoi(arg + n));
    return true;
}

// Expects argv after benchmark::Initialize, since a flag of the library still in it would count as
// unknown. The loop goes on past an unknown argument, so a single start names them all.
BenchOptions parseOptions(int argc, char** argv)
{
    BenchOptions options;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (numberOption(arg, "--runs=", options.wholeProgram.startRuns)) continue;
        if (numberOption(arg, "--sessions=", options.wholeProgram.sessions)) continue;
        if (numberOption(arg, "--large-runs=", options.largeRuns)) continue;
        if (std::strcmp(arg, "--no-pty") == 0) options.pty = false;
        else if (std::strcmp(arg, "--no-large") == 0) options.large = false;
        else if (std::strcmp(arg, "--large-only") == 0) options.onlyLarge = true;
        else if (std::strcmp(arg, "--dump") == 0) options.dump = true;
        else {
            std::fprintf(stderr, "talvo2_bench: unknown argument %s\n", arg);
            options.valid = false;
        }
    }
    return options;
}

// Seconds below zero stand for a time that was not taken; 0 is a real value and is shown.
Figure timeFigure(const std::string& name, double seconds)
{
    return seconds < 0 ? notMeasured(name, "", "-") : informative(name, timeText(seconds));
}

// target is the text shown and limit the number compared, so the two have to be changed together.
// The limit itself does not pass: with 1.0, a time of exactly 1 s is MISSED.
Figure timeTarget(const std::string& name, double seconds, const std::string& target, double limit)
{
    if (seconds < 0) return notMeasured(name, target, "-");
    return judged(name, timeText(seconds), target, seconds < limit);
}

// With an empty target the row is informative and limit is not looked at. With one, the limit
// itself still passes, unlike in timeTarget: 64 bytes meet "<= 64 B", 65 do not.
Figure bytesFigure(const KeyOutput& key, const std::string& target = "", double limit = 0)
{
    const std::string name = "bytes: " + key.name;
    if (key.bytes < 0) return notMeasured(name, target, "-");
    if (target.empty()) return informative(name, bytesText(key.bytes));
    return judged(name, bytesText(key.bytes), target, key.bytes <= limit);
}

void addStartFigures(std::vector<Figure>& table, const WholeProgramFigures& w, int runs)
{
    const std::string of = " (median of " + std::to_string(runs) + ")";
    table.push_back(timeFigure("first list frame, " + std::to_string(kStartRows) + " rows, 600-line DESCRIPT.ION" + of, w.firstFrame));
    table.push_back(timeFigure("ls -l on the same directory, to its last line" + of, w.lsLong));
    table.push_back(timeFigure("ls -f on the same directory, to its last line" + of, w.lsUnsorted));
    const std::string name = "first frame / ls -l";
    // An ls -l time of zero or below cannot be divided by, so the row then says not measured.
    // Otherwise 12 ms against 5 ms shows 2.40x and passes. The verdict compares the unrounded
    // times: a ratio of 3.004 shows as 3.00x and is still MISSED.
    if (w.firstFrame < 0 || w.lsLong <= 0) table.push_back(notMeasured(name, "<= 3x", "-"));
    else table.push_back(judged(name, ratioText(w.firstFrame / w.lsLong), "<= 3x", w.firstFrame <= 3 * w.lsLong));
}

void addByteFigures(std::vector<Figure>& table, const WholeProgramFigures& w)
{
    // The key cases index the vector directly below, so a run that did not bring one output per
    // case gives a single not measured row instead of a read past the end.
    if (w.keys.size() != kKeyCases) {
        table.push_back(notMeasured("bytes written for keys", "", "-"));
        return;
    }
    table.push_back(bytesFigure(w.keys[DownInside], "<= 400 B", 400));
    const KeyOutput& edge = w.keys[DownAtEdge];
    table.push_back(bytesFigure(edge, "<= 300 B", 300));
    // Judges how the edge was drawn, not how much was written: a recorded scroll meets the target,
    // and its text becomes the value.
    table.push_back(judged("Down at the window's edge: terminal scroll", edge.scrolls.empty() ? "none" : edge.scrolls,
                           "used", !edge.scrolls.empty()));
    table.push_back(bytesFigure(w.keys[TypedChar], "<= 64 B", 64));
    table.push_back(bytesFigure(w.keys[NextTypedChar], "<= 64 B", 64));
    table.push_back(bytesFigure(w.keys[PageDown]));
    table.push_back(bytesFigure(w.keys[HelpWindow]));
    table.push_back(bytesFigure(w.keys[FullRedraw]));
}

// w is null when the pseudo-terminal part did not run; its row is then absent from the table
// rather than marked not measured.
void addKeystrokeFigures(std::vector<Figure>& table, const InProcessFigures& p, const WholeProgramFigures* w)
{
    if (w) table.push_back(timeFigure("CPU per key, 1,000 keys 20 ms apart, talvo2 in the pty", w->perKeystroke));
    table.push_back(timeFigure("CPU per key, 10,000 scripted keys, in-process (no terminal)", p.perKeystroke));
}

void addDirectoryFigures(std::vector<Figure>& table, const InProcessFigures& p)
{
    table.push_back(timeFigure("scan and sort, 600 entries (CPU)", p.scanAndSort));
    table.push_back(timeFigure("read DESCRIPT.ION, 10,000 lines, 600-entry table (CPU)", p.read10k));
    table.push_back(timeTarget("read DESCRIPT.ION, 1,000,000 lines, 600-entry table (CPU)", p.read1m, "< 1 s", 1.0));
    table.push_back(timeFigure("wc -l on the same file (median of 7)", p.wc1m));
    const std::string ratio = "read / wc -l, 1,000,000 lines";
    // Both times are for the same file. A wc time of zero or below gives no ratio; 0.3 s against
    // 0.1 s would show 3.00x and pass.
    if (p.read1m < 0 || p.wc1m <= 0) table.push_back(notMeasured(ratio, "<= 4x", "-"));
    else table.push_back(judged(ratio, ratioText(p.read1m / p.wc1m), "<= 4x", p.read1m <= 4 * p.wc1m));
}

void addMemoryFigure(std::vector<Figure>& table, const WholeProgramFigures& w)
{
    const std::string name = "peak resident memory of talvo2 (VmHWM)";
    // The limit is 16384 kB and the comparison is strict: 16383 kB passes, 16384 kB is MISSED.
    if (w.peakKilobytes < 0) table.push_back(notMeasured(name, "< 16 MiB", "-"));
    else table.push_back(judged(name, kilobytesText(w.peakKilobytes), "< 16 MiB", w.peakKilobytes < 16 * 1024));
}

// The rows of the key and start figures that talvo2's peers, mc and nnn, are measured beside.
std::vector<Figure> measureAgainstPeer(const BenchDirectories& dirs, const WholeProgramOptions& options,
                                       std::vector<std::string>& problems)
{
    const BenchProgram program = talvo2Program(dirs);
    const std::vector<BenchProgram> peers = peerPrograms(dirs);
    // peers and kPeerNames run in the same order, and a peer that is not installed keeps its place
    // with an empty name, so its column stays its own. The message takes the name from kPeerNames
    // because the program's is empty. A problem noted here also makes main's exit status 1.
    for (size_t p = 0; p < peers.size(); ++p)
        if (peers[p].name.empty()) problems.push_back(kPeerNames[p] + " is not installed: its figures are left out");
    // The order of these calls is the order of their rows in the table, as each result is appended
    // when it comes.
    std::vector<Figure> figures = measureRenderBytes(program, peers, options.sessions, problems);
    figures.push_back(measureQueuedDowns(program, peers, options.sessions, problems));
    const std::vector<Figure> links = measureSlowLink(program, peers, options.sessions, problems);
    figures.insert(figures.end(), links.begin(), links.end());
    figures.push_back(measureWriteCalls(program, peers, problems));
    const std::vector<Figure> moves = measureMovesAgainstPeers(program, peers, options.sessions, problems);
    figures.insert(figures.end(), moves.begin(), moves.end());
    const std::vector<Figure> start = measureFirstFrameAgainstPeer(program, peers, options.startRuns, problems);
    figures.insert(figures.end(), start.begin(), start.end());
    return figures;
}

// The raw output can hold control sequences, so it goes through escapedBytes before it reaches the
// reader's terminal. With no keys measured, nothing is printed.
void printDump(const WholeProgramFigures& w)
{
    for (const KeyOutput& key : w.keys)
        std::printf("\n%s (%s): %zu bytes, scroll: %s\n%s\n", key.name.c_str(), key.keys.c_str(), key.raw.size(),
                    key.scrolls.empty() ? "none" : key.scrolls.c_str(), escapedBytes(key.raw).c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes before parseOptions because it takes the flags it knows out of argv and lowers argc to
    // match.
    benchmark::Initialize(&argc, argv);
    BenchOptions options = parseOptions(argc, argv);
    if (!options.valid) return 2;
    // --large-only wins over --no-large in whichever order they came; otherwise the two together
    // would leave nothing to measure.
    if (options.onlyLarge) options.large = true;
    std::fprintf(stderr, "making the bench directories...\n");
    const BenchDirectories dirs = makeBenchDirectories();
    if (dirs.root.empty()) return 1;
    // The results of a part that is left out keep their defaults, and the conditions where the
    // table is filled keep them from turning into rows.
    InProcessFigures inProcess;
    if (!options.onlyLarge) inProcess = runInProcessBenchmarks(dirs);
    WholeProgramFigures whole;
    const bool smallPty = options.pty && !options.onlyLarge;
    if (smallPty) {
        std::fprintf(stderr, "measuring talvo2 in a pseudo terminal...\n");
        whole = measureWholeProgram(dirs, options.wholeProgram);
    }
    std::vector<Figure> againstPeer;
    if (smallPty) {
        std::fprintf(stderr, "measuring talvo2 beside mc and nnn...\n");
        // Has to follow the assignment to whole above, which would wipe the problems this call
        // adds to whole.problems.
        againstPeer = measureAgainstPeer(dirs, options.wholeProgram, whole.problems);
    }
    LargeFigures large;
    if (options.large) {
        std::fprintf(stderr, "making the large directories (a million files take a while)...\n");
        const LargeDirectories largeDirs = makeLargeDirectories();
        if (largeDirs.root.empty()) {
            // This way out does not reach the common removal below, so the small directories are
            // removed here.
            removeBenchDirectories(dirs);
            return 1;
        }
        // Takes both sets of directories, so the small ones have to stay until it returns.
        large = measureLargeFigures(largeDirs, dirs, options.largeRuns);
        std::fprintf(stderr, "removing the large directories...\n");
        removeLargeDirectories(largeDirs);
    }
    removeBenchDirectories(dirs);
    // Rows appear in the order they are added: start, bytes, peers, keystrokes, directories,
    // memory, large. Progress and problems go to stderr, which leaves the table on stdout free of
    // them.
    std::vector<Figure> table;
    if (smallPty) addStartFigures(table, whole, options.wholeProgram.startRuns);
    if (smallPty) addByteFigures(table, whole);
    table.insert(table.end(), againstPeer.begin(), againstPeer.end());
    if (!options.onlyLarge) {
        addKeystrokeFigures(table, inProcess, smallPty ? &whole : nullptr);
        addDirectoryFigures(table, inProcess);
    }
    if (smallPty) addMemoryFigure(table, whole);
    if (options.large) addLargeFigures(table, large, options.largeRuns);
    printFigureTable(table, kPeerNames);
    if (options.dump) printDump(whole);
    for (const std::string& problem : whole.problems) std::fprintf(stderr, "\n%s\n", problem.c_str());
    for (const std::string& problem : large.problems) std::fprintf(stderr, "\n%s\n", problem.c_str());
    if (whole.silentKeys > 0) std::fprintf(stderr, "%d keys of the keystroke runs brought no output\n", whole.silentKeys);
    // 2 stands for an unknown argument, 1 for directories that could not be made or a problem
    // noted in whole.problems. A missed target shows in the table and leaves the status at 0.
    return whole.problems.empty() ? 0 : 1;
}
