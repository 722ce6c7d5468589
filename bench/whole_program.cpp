#include "bench/whole_program.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include "bench/bench_program.hpp"
#include "bench/key_cycle.hpp"
#include "bench/key_spacing.hpp"
#include "bench/median.hpp"
#include "bench/process_usage.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kQuietMs = 150;       // no output for this long: the program has answered the key
constexpr int kResponseMs = 250;    // a key of the cycle that brings nothing by then is silent
constexpr int kStartTimeoutMs = 10000;
constexpr int kPtyKeystrokes = 1'000;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool startedToList(PtyTerminal& t, const BenchDirectories& dirs, std::vector<std::string>& problems)
{
    std::string problem;
    if (awaitFirstFrame(t, talvo2Program(dirs), problem)) return true;
    problems.push_back(problem);
    return false;
}

double timeToFirstFrame(const BenchDirectories& dirs, std::vector<std::string>& problems)
{
    const auto start = Clock::now();
    const BenchProgram program = talvo2Program(dirs);
    PtyTerminal t(program.argv, program.options);
    return startedToList(t, dirs, problems) ? secondsSince(start) : -1;
}

// ls -l's output is complete with its "total" line and one line per entry, all but "..";
// ls -f's with one line per entry, "." and ".." among them.
// Waiting for that rather than for the exit keeps the reaping's polling out of the figure.
bool lsOutputComplete(const PtyTerminal& t)
{
    const std::string& out = t.rawOutput();
    return std::count(out.begin(), out.end(), '\n') >= kStartRows;
}

double timeOfLs(const BenchDirectories& dirs, const char* option, std::vector<std::string>& problems)
{
    const auto start = Clock::now();
    PtyTerminal t({"ls", option}, {.workingDirectory = dirs.start});
    const bool complete = t.waitUntil([&] { return lsOutputComplete(t); }, kStartTimeoutMs, "ls's output");
    const double seconds = secondsSince(start);
    const testing::AssertionResult ended = t.waitForExit(kStartTimeoutMs);
    if (complete && ended && t.exitCode() == 0) return seconds;
    problems.push_back(std::string("ls ") + option + " did not list the directory: " + ended.message() + "\n" +
                       t.rawOutput());
    return -1;
}

// One unmeasured run of each first, so neither pays for a cold cache; then the two alternate.
void measureStart(const BenchDirectories& dirs, int runs, WholeProgramFigures& out)
{
    std::vector<double> program, ls, lsUnsorted;
    timeOfLs(dirs, "-l", out.problems);
    timeOfLs(dirs, "-f", out.problems);
    timeToFirstFrame(dirs, out.problems);
    for (int i = 0; i < runs; ++i) {
        ls.push_back(timeOfLs(dirs, "-l", out.problems));
        lsUnsorted.push_back(timeOfLs(dirs, "-f", out.problems));
        program.push_back(timeToFirstFrame(dirs, out.problems));
    }
    out.lsUnsorted = medianOfAll(lsUnsorted);
    if (std::count(ls.begin(), ls.end(), -1.0) + std::count(program.begin(), program.end(), -1.0) > 0) return;
    out.lsLong = median(ls);
    out.firstFrame = median(program);
}

// The bytes the program writes for keys, once it had gone quiet before them.
std::string outputOf(PtyTerminal& t, const std::string& keys)
{
    t.waitForQuiet(kQuietMs);
    t.resetByteCount();
    t.type(keys);
    t.waitForQuiet(kQuietMs);
    return t.rawOutput();
}

bool cursorOnRow(const PtyTerminal& t, int row, const char* where, std::vector<std::string>& problems)
{
    if (t.cursor().first == row) return true;
    problems.push_back(std::string("the cursor is not on row ") + std::to_string(row) + " " + where + ":\n" + t.screenDump());
    return false;
}

// After a Down from "..": one Down inside the window (between described rows), two typed
// characters, down to the window's last row and one Down past it, a PgDn, F1 and the key that
// closes the help window.
bool measureKeySession(const BenchDirectories& dirs, std::vector<std::vector<std::string>>& outputs,
                       std::vector<std::string>& problems)
{
    const BenchProgram program = talvo2Program(dirs);
    PtyTerminal t(program.argv, program.options);
    if (!startedToList(t, dirs, problems)) return false;
    std::vector<std::string> raw(kKeyCases);
    outputOf(t, "<Down>");
    raw[DownInside] = outputOf(t, "<Down>");
    if (!cursorOnRow(t, 3, "after two Downs", problems)) return false;
    raw[TypedChar] = outputOf(t, "x");
    raw[NextTypedChar] = outputOf(t, "y");
    outputOf(t, "<BS><BS>");
    for (int row = 3; row < 23; ++row) outputOf(t, "<Down>");
    if (!cursorOnRow(t, 23, "before the Down at the edge", problems)) return false;
    raw[DownAtEdge] = outputOf(t, "<Down>");
    raw[PageDown] = outputOf(t, "<PgDn>");
    raw[HelpWindow] = outputOf(t, "<F1>");
    raw[FullRedraw] = outputOf(t, " ");
    outputs.push_back(raw);
    return true;
}

void measureKeyOutputs(const BenchDirectories& dirs, int sessions, WholeProgramFigures& out)
{
    const char* names[kKeyCases] = {"Down inside the window", "typed character, first on the row",
                                    "typed character, the next", "Down at the window's edge",
                                    "PgDn", "F1 (help window)", "key closing the help (full redraw)"};
    const char* keys[kKeyCases] = {"<Down>", "x", "y", "<Down>", "<PgDn>", "<F1>", " "};
    std::vector<std::vector<std::string>> outputs;
    for (int i = 0; i < sessions; ++i)
        if (!measureKeySession(dirs, outputs, out.problems)) return;
    for (int c = 0; c < kKeyCases; ++c) {
        std::vector<double> bytes;
        for (const auto& session : outputs) bytes.push_back(static_cast<double>(session[c].size()));
        out.keys.push_back({names[c], keys[c], median(bytes), outputs[0][c], scrollSequences(outputs[0][c])});
    }
}

std::vector<std::string> cycleKeyNames()
{
    std::vector<std::string> names;
    for (const KeyScriptToken& token : parseKeyScript(kKeyCycle).tokens) {
        if (token.isKey) names.push_back(token.text);
        else
            for (char c : token.text) names.emplace_back(1, c);
    }
    return names;
}

// The keys of the cycle one by one, each sent once the program answered the one before and
// kKeySpacingMs after it was sent, so no update is skipped for keys typed ahead. Returns the
// keys that brought no output.
int typeCycles(PtyTerminal& t)
{
    const std::vector<std::string> names = cycleKeyNames();
    int silent = 0;
    for (int i = 0; i < kPtyKeystrokes; ++i) {
        const Clock::time_point sent = Clock::now();
        t.resetByteCount();
        t.sendKey(names[i % names.size()]);
        if (!t.waitUntil([&] { return t.bytesReceived() > 0; }, kResponseMs, "output")) ++silent;
        awaitKeySpacing(t, sent);
    }
    return silent;
}

// The program's CPU over the keys, read while it runs, and its peak resident memory after them.
bool measureKeystrokeSession(const BenchDirectories& dirs, std::vector<double>& perKey, WholeProgramFigures& out)
{
    const BenchProgram program = talvo2Program(dirs);
    PtyTerminal t(program.argv, program.options);
    if (!startedToList(t, dirs, out.problems)) return false;
    outputOf(t, "<Down>");
    const double before = cpuSeconds(t.pid());
    out.silentKeys += typeCycles(t);
    t.waitForQuiet(kQuietMs);
    perKey.push_back((cpuSeconds(t.pid()) - before) / kPtyKeystrokes);
    out.peakKilobytes = std::max(out.peakKilobytes, peakResidentKilobytes(t.pid()));
    return true;
}

void measureKeystrokes(const BenchDirectories& dirs, int sessions, WholeProgramFigures& out)
{
    std::vector<double> perKey;
    for (int i = 0; i < sessions; ++i)
        if (!measureKeystrokeSession(dirs, perKey, out)) return;
    out.perKeystroke = median(perKey);
}

bool isCsiParameter(char c) { return c >= 0x30 && c <= 0x3F; }

void noteOnce(std::vector<std::string>& found, const std::string& what)
{
    if (std::find(found.begin(), found.end(), what) == found.end()) found.push_back(what);
}

// The scroll a CSI sequence stands for ("CSI 2;24 r"), empty for others.
std::string csiScroll(const std::string& params, char final)
{
    const bool privateMode = !params.empty() && (params[0] == '?' || params[0] == '>');
    if (privateMode || std::string("rSTML").find(final) == std::string::npos) return "";
    return "CSI " + params + (params.empty() ? "" : " ") + final;
}

}  // namespace

std::string scrollSequences(const std::string& raw)
{
    std::vector<std::string> found;
    bool region = false;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\n' && region) noteOnce(found, "LF");
        if (raw[i] != '\x1b' || i + 1 >= raw.size()) continue;
        if (raw[i + 1] == 'D' || raw[i + 1] == 'M') noteOnce(found, std::string("ESC ") + raw[i + 1]);
        if (raw[i + 1] != '[') continue;
        size_t end = i + 2;
        while (end < raw.size() && isCsiParameter(raw[end])) ++end;
        if (end >= raw.size()) break;
        const std::string scroll = csiScroll(raw.substr(i + 2, end - i - 2), raw[end]);
        if (!scroll.empty()) noteOnce(found, scroll);
        region = region || raw[end] == 'r';
        i = end;
    }
    std::string text;
    for (const std::string& f : found) text += (text.empty() ? "" : ", ") + f;
    return text;
}

std::string escapedBytes(const std::string& raw)
{
    std::string out;
    char hex[8];
    for (unsigned char c : raw) {
        if (c == 0x1b) out += "\\e";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\\') out += "\\\\";
        else if (c < 0x20 || c == 0x7f) {
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else out += static_cast<char>(c);
    }
    return out;
}

WholeProgramFigures measureWholeProgram(const BenchDirectories& dirs, const WholeProgramOptions& options)
{
    WholeProgramFigures figures;
    measureStart(dirs, options.startRuns, figures);
    measureKeyOutputs(dirs, options.sessions, figures);
    measureKeystrokes(dirs, options.sessions, figures);
    return figures;
}
