/*
 * Measures the program's own code inside the benchmark process, without a terminal.
 * runInProcessBenchmarks registers four Google Benchmark cases, runs them through MedianReporter
 * and picks each median CPU time by the case's name; wc -l on the largest description file is
 * timed afterwards for comparison. The code under test works on global state and on the current
 * directory, so a case calls enterDirectory before it measures, and the process is moved back to
 * the bench root at the end.
 */
#include "bench/in_process.hpp"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include "bench/key_cycle.hpp"
#include "bench/median.hpp"
#include "bench/peer_runs.hpp"
#include "commands/command_loop.hpp"
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "control/directory_reading.hpp"
#include "screen/screen_primitives.hpp"
#include "state/current_path.hpp"
#include "state/program_buffers.hpp"
#include "state/program_settings.hpp"
#include "terminal/console_backend.hpp"
#include "testing/enter_console.hpp"
#include "testing/scripted_console.hpp"

namespace {

EnterConsole enterConsole;

// The state a pass starts from: default settings, a 25-row screen, cwd the directory.
void enterDirectory(const std::string& dir)
{
    // The scan and the description reader are given no path, so the directory has to be current
    // before the rest is set up. Aborting keeps a figure from being taken on the wrong directory.
    if (chdir(dir.c_str()) != 0) std::abort();
    programSettings = ProgramSettings{};
    applyStartValues();
    resetProgramBuffers();
    resetKeyState();
    screenGrid = ScreenGrid{};
    refreshCurrentPath();
    setConsoleBackend(&enterConsole);
}

std::unique_ptr<EntryTable> scannedTable()
{
    auto table = std::make_unique<EntryTable>();
    if (scanDirectory(*table) != PcError::NoError) std::abort();
    return table;
}

void scanAndSort(benchmark::State& state, std::string dir)
{
    enterDirectory(dir);
    for (auto _ : state) {
        state.PauseTiming();
        // The table is allocated while the clock is stopped, so the cost of setting it up stays
        // out of the scan's time.
        auto table = std::make_unique<EntryTable>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(scanDirectory(*table));
    }
}

void readDescriptions(benchmark::State& state, std::string dir)
{
    enterDirectory(dir);
    const auto scanned = scannedTable();
    auto table = std::make_unique<EntryTable>();
    for (auto _ : state) {
        // Each pass starts from a copy of the freshly scanned table, so it does not find the
        // descriptions of the pass before; the copying is not timed.
        state.PauseTiming();
        *table = *scanned;
        state.ResumeTiming();
        readDescriptionFile(*table);
    }
}

// One Down and then whole cycles: kKeystrokes + 1 keys in all, provided kKeyCycleLength divides
// kKeystrokes. The figures per key divide by that sum.
std::string keyScript()
{
    std::string script = "<Down>";
    for (int i = 0; i < kKeystrokes / kKeyCycleLength; ++i) script += kKeyCycle;
    return script;
}

// The whole loop over scripted keys: row editor, commands, list view, the grid; no terminal.
void keystrokes(benchmark::State& state, std::string dir)
{
    enterDirectory(dir);
    auto read = scannedTable();
    readDescriptionFile(*read);
    auto table = std::make_unique<EntryTable>();
    ScriptedConsole console;
    const std::string script = keyScript();
    for (auto _ : state) {
        state.PauseTiming();
        *table = *read;
        console.script.clear();
        console.keys(script);
        setConsoleBackend(&console);
        state.ResumeTiming();
        // Running out of keys is the expected way out of the loop, so the exception is swallowed.
        // A script with keys left means the loop returned early, and its time would then be spread
        // over keys it did not handle.
        try {
            runCommandLoop(*table);
        } catch (const ScriptExhausted&) {
        }
        if (!console.script.empty()) state.SkipWithError("the command loop ended before its keys did");
    }
    state.SetItemsProcessed(state.iterations() * (kKeystrokes + 1));
    // console ends with this function, so the backend goes back to enterConsole, which lives as
    // long as the process.
    setConsoleBackend(&enterConsole);
}

// Keeps Google Benchmark's console report (in colour on a terminal only) and notes each
// benchmark's median CPU time.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medianSeconds;

    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override
    {
        // The accumulated time is in seconds whatever unit the report shows, and dividing by the
        // iterations gives one pass. The key is the bare function name, without the suffixes for
        // iterations and repeats, so found can look it up as registered.
        for (const Run& run : reports)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && run.iterations > 0)
                medianSeconds[run.run_name.function_name] = run.cpu_accumulated_time / run.iterations;
        ConsoleReporter::ReportRuns(reports);
    }
};

// Several repetitions, reported as their mean, median and spread.
benchmark::internal::Benchmark* repeated(benchmark::internal::Benchmark* b, int repetitions)
{
    return b->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
}

// -1 covers a benchmark that --benchmark_filter left out, which the table then shows as not
// measured.
double found(const std::map<std::string, double>& medians, const std::string& name)
{
    const auto it = medians.find(name);
    return it == medians.end() ? -1 : it->second;
}

// The floor of reading a file's lines: wc -l on the same file, in the same run.
double wcLines(const std::string& dir)
{
    std::string why;
    const std::vector<std::string> wc = {"wc", "-l", "DESCRIPT.ION"};
    // This first run's time is dropped, so a cold file cache does not weigh on the seven that
    // count. Failed runs are left out of the median.
    timeOfCommand(wc, dir, 60, why);
    std::vector<double> runs;
    for (int r = 0; r < 7; ++r)
        if (const double seconds = timeOfCommand(wc, dir, 60, why); seconds >= 0) runs.push_back(seconds);
    return runs.empty() ? -1 : median(runs);
}

}  // namespace

InProcessFigures runInProcessBenchmarks(const BenchDirectories& dirs)
{
    repeated(benchmark::RegisterBenchmark("scan_and_sort_600", scanAndSort, dirs.full), 7);
    repeated(benchmark::RegisterBenchmark("read_10000_lines", readDescriptions, dirs.lines10k), 7);
    // One pass over a million lines is long enough to time; a fixed count keeps the library from
    // choosing its own number of passes.
    repeated(benchmark::RegisterBenchmark("read_1000000_lines", readDescriptions, dirs.lines1m), 5)->Iterations(1);
    repeated(benchmark::RegisterBenchmark("keystrokes_10000", keystrokes, dirs.start), 5)->Iterations(2);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The benchmarks leave the process in the directory of the last one run; the root is a neutral
    // place for what follows.
    if (chdir(dirs.root.c_str()) != 0) std::abort();
    InProcessFigures figures;
    figures.scanAndSort = found(reporter.medianSeconds, "scan_and_sort_600");
    figures.read10k = found(reporter.medianSeconds, "read_10000_lines");
    figures.read1m = found(reporter.medianSeconds, "read_1000000_lines");
    // Without a reading time there is no ratio to form, so wc is not run.
    if (figures.read1m >= 0) figures.wc1m = wcLines(dirs.lines1m);
    const double loop = found(reporter.medianSeconds, "keystrokes_10000");
    figures.perKeystroke = loop < 0 ? -1 : loop / (kKeystrokes + 1);
    return figures;
}
