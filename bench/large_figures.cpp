/*
 * Runs talvo2 and its peers in pseudo terminals or as plain commands on the prepared directories,
 * and turns the results into table rows. The measure functions fill their parts of one
 * LargeFigures, starting talvo2 anew and leaving a reason in place of a value where a run failed;
 * addLargeFigures then judges these against their targets. Negative numbers mean failure at the
 * lower level, and Samples or single turn them into a Measured. Within a session the order
 * matters: peak memory is read before later work can raise it, and timing starts once the screen
 * has settled.
 */
#include "bench/large_figures.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unistd.h>
#include "bench/key_spacing.hpp"
#include "bench/peer_runs.hpp"
#include "bench/process_usage.hpp"
#include "support/pty_terminal.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameTimeout = 60;     // seconds; a start that takes longer is a miss anyway
constexpr double kPeerTimeout = 120;
// Silence on the terminal that counts as settled; waited for before a timed step, so that earlier
// drawing is not charged to the next figure.
constexpr int kQuietMs = 150;
constexpr int kDownKeys = 300;
// Address space of a run on the 4 GiB file: a program that holds the file fails at once
// instead of taking the machine's memory.
constexpr const char* kSparseAddressLimitKb = "2097152";

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Values of the runs, or the first reason a run gave none.
struct Samples {
    std::vector<double> values;
    std::string failure;

    void add(double value, const std::string& why)
    {
        // Zero counts as a value. Of several failures the first reason is kept, and an empty one
        // becomes "failed", since failed() goes by the text alone.
        if (value >= 0) values.push_back(value);
        else if (failure.empty()) failure = why.empty() ? "failed" : why;
    }
    bool failed() const { return !failure.empty(); }
    Measured median() const
    {
        // One failed run voids the median even when others gave values, so a figure does not rest
        // on fewer runs than its row claims. Otherwise 2, 9, 4 give 4, and 1, 2, 3, 4 give 2.5.
        if (failed() || values.empty()) return {-1, failure.empty() ? "not run" : failure};
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return {n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, ""};
    }
};

Measured single(double value, const std::string& failure) { return value >= 0 ? Measured{value, ""} : Measured{-1, failure}; }

bool isDigitCell(const PtyTerminal& t, int row, int col)
{
    const char32_t c = t.cellChar(row, col);
    return c >= U'0' && c <= U'9';
}

// The top bar and the status line of "..", drawn to its clock.
bool listShown(const PtyTerminal& t)
{
    const int bottom = t.rows() - 1;
    // The clock's cells are at fixed columns, digits at 74 and 75, a colon at 76 and a digit at
    // 78, so the terminal must be at least 79 columns wide.
    const bool status = t.rowText(bottom).rfind("..", 0) == 0 && isDigitCell(t, bottom, 74) &&
                        isDigitCell(t, bottom, 75) && t.cellChar(bottom, 76) == U':' && isDigitCell(t, bottom, 78);
    return status && t.text(0, 4, 7) == "TALVO/2" && t.rowText(0).find("Entry") != std::string::npos;
}

// A message that waits for a key (an over-long line) is as far as a start goes without one.
bool keyAwaited(const PtyTerminal& t)
{
    for (const std::string& row : t.screenText())
        if (row.find("ress any key") != std::string::npos) return true;
    return false;
}

bool firstFrameShown(const PtyTerminal& t) { return listShown(t) || keyAwaited(t); }

bool modifiedMark(const PtyTerminal& t) { return t.cellChar(0, 77) == U'\u263C'; }

// One talvo2 in its terminal. startSeconds stays negative when no first frame came, and failure
// then says why. startTalvo2 always sets t, but compareStarts returns a Session without one when
// there are no runs, so users of its result test t first.
struct Session {
    std::unique_ptr<PtyTerminal> t;
    double startSeconds = -1;
    std::string failure;
};

// talvo2 in dir, timed to its first frame.
Session startTalvo2(const std::string& dir, const std::string& home, bool limitAddressSpace = false)
{
    std::vector<std::string> argv = {TALVO2_BINARY};
    // The shell sets the limit, 2 GiB in units of 1024 bytes, and exec hands its process over to
    // the binary passed as $0. The process id stays the same, so memory read by pid is talvo2's,
    // not a shell's.
    if (limitAddressSpace)
        argv = {"/bin/sh", "-c", std::string("ulimit -v ") + kSparseAddressLimitKb + " && exec \"$0\"", TALVO2_BINARY};
    Session s;
    const auto start = Clock::now();
    s.t = std::make_unique<PtyTerminal>(
        argv, TerminalOptions{.env = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config"}, .workingDirectory = dir});
    // Three outcomes: shown, ended by itself, or still running without a frame when the time is
    // up. The terminal is kept in each case, so note can dump its last screen.
    const testing::AssertionResult shown =
        s.t->waitUntil([&] { return firstFrameShown(*s.t); }, static_cast<int>(kFrameTimeout * 1000), "the first frame");
    if (shown) s.startSeconds = secondsSince(start);
    else if (s.t->exited()) s.failure = "ended before its first frame";
    else s.failure = "no first frame in " + std::to_string(static_cast<int>(kFrameTimeout)) + " s";
    return s;
}

double peerTime(const std::vector<std::string>& argv, const std::string& dir, std::string& why)
{
    return timeOfCommand(argv, dir, kPeerTimeout, why);
}

// Runs of talvo2's first frame and of each peer, alternating, after one unmeasured run of
// each peer to warm the caches. A talvo2 run that fails ends its runs; the first session is
// kept open for further figures.
struct Peer {
    std::vector<std::string> argv;
    Samples samples;
};

Session compareStarts(const std::string& dir, const std::string& home, std::vector<Peer>& peers, int runs,
                      Samples& frames, bool limitAddressSpace = false)
{
    std::string ignored;
    for (Peer& peer : peers) peerTime(peer.argv, dir, ignored);
    Session first;
    for (int r = 0; r < runs; ++r) {
        for (Peer& peer : peers) {
            std::string why;
            const double seconds = peerTime(peer.argv, dir, why);
            peer.samples.add(seconds, why);
        }
        // Only talvo2 stops here; the peers go on, so their medians still cover all runs.
        if (frames.failed()) continue;
        Session s = startTalvo2(dir, home, limitAddressSpace);
        frames.add(s.startSeconds, s.failure);
        // Later sessions end with their iteration, before the next peer is timed; the first stays
        // open and idle. If it failed, it carries the reason and the screen to note.
        if (r == 0) first = std::move(s);
    }
    return first;
}

// Gives -1 for a session that has no process to read from, which single turns into a failure.
long peakKb(const Session& s) { return s.t && !s.t->exited() ? peakResidentKilobytes(s.t->pid()) : -1; }

// An edit on the current row and F2, timed from the key to the modified mark going. The text
// is cut and one letter typed (round's own), so the edit takes whatever the row's length: a
// description at the length limit refuses a typed key.
double editAndSave(PtyTerminal& t, std::string& why, int round = 0)
{
    // Rounds type a to z and then start over: round 27 types b. Consecutive saves in one session
    // therefore write different text.
    t.type("<C-Del>" + std::string(1, static_cast<char>('a' + round % 26)));
    if (!t.waitUntil([&] { return modifiedMark(t); }, 5000, "the modified mark")) {
        why = "no modified mark after a typed key";
        return -1;
    }
    // Redrawing after the typed letter must be over before the clock starts, or it would count as
    // part of the save.
    t.waitForQuiet(kQuietMs);
    const auto start = Clock::now();
    t.sendKey("<F2>");
    if (!t.waitUntil([&] { return !modifiedMark(t); }, static_cast<int>(kFrameTimeout * 1000), "the save")) {
        why = "F2 did not save";
        return -1;
    }
    return secondsSince(start);
}

// CPU per Down key, each key sent once the one before was answered and kKeySpacingMs after it.
double downCost(PtyTerminal& t, std::string& why)
{
    t.waitForQuiet(kQuietMs);
    const double before = cpuSeconds(t.pid());
    for (int i = 0; i < kDownKeys; ++i) {
        const auto sent = std::chrono::steady_clock::now();
        // The count must be cleared before the key goes out; bytes from the previous key would
        // otherwise end the wait at once.
        t.resetByteCount();
        t.sendKey("<Down>");
        if (!t.waitUntil([&] { return t.bytesReceived() > 0; }, 5000, "output")) {
            why = "a Down brought no output";
            return -1;
        }
        awaitKeySpacing(t, sent);
    }
    // Work that follows the last key's first output is still counted. A total of 0.03 s over 300
    // keys gives 0.0001 s per key.
    t.waitForQuiet(kQuietMs);
    return (cpuSeconds(t.pid()) - before) / kDownKeys;
}

// Alt-S for a text no entry has, both names and descriptions; CPU from the scope key to
// the not-found message.
double searchCost(PtyTerminal& t, std::string& why)
{
    t.waitForQuiet(kQuietMs);
    t.type("<A-s>");
    if (!t.waitForText("Specify Searchtext", 5000)) {
        why = "Alt-S asked for no text";
        return -1;
    }
    t.type("zq#no such entry#<Enter>");
    if (!t.waitForText("Examine", 5000)) {
        why = "no scope question";
        return -1;
    }
    // The prompts and the typed text have been dealt with by now, so the two CPU readings enclose
    // the search and its message, not the dialogue before it.
    t.waitForQuiet(kQuietMs);
    const double before = cpuSeconds(t.pid());
    t.type("B");
    if (!t.waitForText("not found.", static_cast<int>(kFrameTimeout * 1000))) {
        why = "no not-found message";
        return -1;
    }
    const double cpu = cpuSeconds(t.pid()) - before;
    t.type(" ");
    return cpu;
}

// nnn on dir to its list of all count entries (it lists no ".."), its configuration under the
// bench root: its peak memory then.
Measured nnnPeak(const LargeDirectories& large, const std::string& dir, int count)
{
    if (access("/usr/bin/nnn", X_OK) != 0) return {-1, "nnn not installed"};
    const std::string home = large.root + "/nnn-home";
    std::error_code ignored;
    for (const char* sub : {"/.config", "/.local/share", "/.cache"}) std::filesystem::create_directories(home + sub, ignored);
    PtyTerminal t({"nnn", dir}, {.env = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                                         "XDG_DATA_HOME=" + home + "/.local/share", "XDG_CACHE_HOME=" + home + "/.cache",
                                         "SHELL=/bin/sh"},
                                 .workingDirectory = dir});
    // The trailing space makes the number end there: "1/100000 " does not match a counter of
    // "1/1000000 ". DESCRIPT.ION is one of the entries counted.
    const std::string counter = "1/" + std::to_string(count) + " ";
    if (!t.waitUntil([&] { return t.rowText(t.rows() - 1).rfind(counter, 0) == 0; }, static_cast<int>(kPeerTimeout * 1000),
                     "nnn's list"))
        return {-1, t.exited() ? "nnn ended before its list" : "nnn showed no list"};
    t.waitForQuiet(kQuietMs);
    return single(peakResidentKilobytes(t.pid()), "nnn ended");
}

void note(LargeFigures& out, const std::string& what, const Session& s)
{
    if (!s.failure.empty()) out.problems.push_back(what + ": talvo2 " + s.failure + "\n" + (s.t ? s.t->screenDump() : ""));
}

void measure100k(const LargeDirectories& large, int runs, LargeFigures& out)
{
    std::fprintf(stderr, "100,000 entries...\n");
    // The order is used below by index: 0 is ls -l, which looks up every entry's details, 1 is ls
    // -f, which lists the names without sorting.
    std::vector<Peer> peers = {{{"ls", "-l"}, {}}, {{"ls", "-f"}, {}}};
    Samples frames;
    Session s = compareStarts(large.entries100k, large.home, peers, runs, frames);
    out.frame100k = frames.median();
    out.lsLong100k = peers[0].samples.median();
    out.lsNames100k = peers[1].samples.median();
    note(out, "100,000 entries", s);
    if (!s.t || s.startSeconds < 0) {
        out.rss100k = out.rss100kSaved = {-1, "no first frame"};
        return;
    }
    out.rss100k = single(peakKb(s), "ended");
    std::string why;
    // Leaves the ".." row on which the start puts the cursor, so that the edit goes to an entry of
    // the directory.
    s.t->type("<Down>");
    out.rss100kSaved = editAndSave(*s.t, why) >= 0 ? single(peakKb(s), "ended") : Measured{-1, why};
    s.t.reset();
    out.nnnRss100k = nnnPeak(large, large.entries100k, kHundredThousand);
}

void measure1m(const LargeDirectories& large, int runs, LargeFigures& out)
{
    std::fprintf(stderr, "1,000,000 entries...\n");
    std::vector<Peer> peers = {{{"ls", "-l"}, {}}};
    Samples frames;
    Session s = compareStarts(large.entries1m, large.home, peers, runs, frames);
    out.frame1m = frames.median();
    out.lsLong1m = peers[0].samples.median();
    note(out, "1,000,000 entries", s);
    const std::string noStart = "no first frame";
    if (!s.t || s.startSeconds < 0) {
        out.rss1m = out.down1m = out.search1m = {-1, noStart};
        return;
    }
    // Peak memory only grows, so it is read before the keys and the search can add to it.
    out.rss1m = single(peakKb(s), "ended");
    std::string why;
    out.down1m = single(downCost(*s.t, why), why);
    why.clear();
    out.search1m = single(searchCost(*s.t, why), why);
    s.t.reset();
    out.nnnRss1m = nnnPeak(large, large.entries1m, kMillion);
}

// vim shows the file's line count on its bottom row once it has read it.
double vimFirstFrame(const std::string& dir, const std::string& home, std::string& why)
{
    const auto start = Clock::now();
    PtyTerminal t({"vim", "-n", "-i", "NONE", "DESCRIPT.ION"},
                  {.env = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config"}, .workingDirectory = dir});
    // The test of row 0 makes sure that text has been drawn too, not just the count. Vim runs
    // without a swap file (-n) and viminfo (-i NONE), so neither adds to the time.
    if (t.waitUntil([&] { return t.rowText(t.rows() - 1).find("1000000L") != std::string::npos && !t.rowText(0).empty(); },
                    static_cast<int>(kFrameTimeout * 1000), "vim's first frame"))
        return secondsSince(start);
    why = "vim showed no file";
    return -1;
}

void measureLines1m(const BenchDirectories& small, int runs, LargeFigures& out)
{
    std::fprintf(stderr, "1,000,000-line DESCRIPT.ION...\n");
    Samples frames, vim;
    std::string why;
    vimFirstFrame(small.lines1m, small.home, why);
    for (int r = 0; r < runs; ++r) {
        why.clear();
        vim.add(vimFirstFrame(small.lines1m, small.home, why), why);
        if (frames.failed()) continue;
        Session s = startTalvo2(small.lines1m, small.home);
        frames.add(s.startSeconds, s.failure);
        note(out, "1,000,000-line DESCRIPT.ION", s);
    }
    out.frameLines1m = frames.median();
    out.vimLines1m = vim.median();

    // The saves come last in this function because they rewrite the DESCRIPT.ION that vim, the
    // timed starts and cp read.
    Samples copies, saves;
    // The copy goes to the parent directory, so lines1m gains no entry, and sync makes the time
    // include the way to the disk. The unlink below finds it through small.root, so lines1m must
    // lie directly under that root; with the copy gone, cp creates a new file each round.
    const std::vector<std::string> copy = {"sh", "-c", "cp DESCRIPT.ION ../bench.copy && sync ../bench.copy"};
    for (int r = 0; r < runs; ++r) {
        why.clear();
        copies.add(peerTime(copy, small.lines1m, why), why);
        unlink((small.root + "/bench.copy").c_str());
    }
    out.copy1m = copies.median();
    Session s = startTalvo2(small.lines1m, small.home);
    if (s.startSeconds < 0) {
        out.save1m = {-1, s.failure};
        return;
    }
    s.t->type("<Down>");
    // One session serves all rounds, so a failed save ends them: the next edit could not rely on
    // the state of its screen.
    for (int r = 0; r < runs && !saves.failed(); ++r) {
        why.clear();
        saves.add(editAndSave(*s.t, why, r), why);
    }
    out.save1m = saves.median();
}

void measureDown600(const BenchDirectories& small, LargeFigures& out)
{
    // The base for down1m: the same downCost on the small directory, so the ratio shows how the
    // cost of a key grows with the number of entries.
    Session s = startTalvo2(small.full, small.home);
    if (s.startSeconds < 0) {
        out.down600 = {-1, s.failure};
        return;
    }
    std::string why;
    out.down600 = single(downCost(*s.t, why), why);
}

void measureSparse(const LargeDirectories& large, int runs, LargeFigures& out)
{
    std::fprintf(stderr, "4 GiB sparse DESCRIPT.ION...\n");
    std::vector<Peer> peers = {{{"wc", "-l", "DESCRIPT.ION"}, {}}};
    Samples frames;
    Session s = compareStarts(large.sparse, large.home, peers, runs, frames, true);
    out.readSparse = frames.median();
    out.wcSparse = peers[0].samples.median();
    note(out, "4 GiB DESCRIPT.ION", s);
    if (!s.t || s.startSeconds < 0) {
        out.rssSparse = {-1, "no first frame"};
        return;
    }
    // The start may have stopped at a message that waits for a key; the list must follow before
    // memory is read. readSparse is already fixed by then, as it ends at whichever of the two came
    // first.
    if (keyAwaited(*s.t)) s.t->type("x");
    const bool listed = s.t->waitUntil([&] { return listShown(*s.t); }, static_cast<int>(kFrameTimeout * 1000), "the list");
    out.rssSparse = listed ? single(peakKb(s), "ended") : Measured{-1, "no list after the warning"};
}

// ---- the table

std::string kbText(double kb) { return kilobytesText(static_cast<long>(kb)); }

Figure timeRow(const std::string& name, const Measured& m)
{
    return m.measured() ? informative(name, timeText(m.value)) : notMeasured(name, "", m.failure);
}

// A failed talvo2 run misses its target; a failed peer leaves the ratio unmeasured.
Figure ratioRow(const std::string& name, const Measured& ours, const Measured& theirs, const std::string& target,
                double limit)
{
    // The peer is tested first, so with both failed the row is unmeasured, not missed; the test
    // for zero also guards the division. A figure that was not taken has an empty failure and
    // prints as "-".
    if (!theirs.measured() || theirs.value <= 0) return notMeasured(name, target, theirs.failure.empty() ? "-" : theirs.failure);
    if (!ours.measured()) return judged(name, ours.failure, target, false);
    // The limit decides; target is just the text shown, so the two must be changed together. Ours
    // 0.2 s, theirs 1 s and a limit of 0.25 give a ratio of 0.2, which passes.
    return judged(name, ratioText(ours.value / theirs.value), target, ours.value <= limit * theirs.value);
}

Figure limitRow(const std::string& name, const Measured& m, std::string (*format)(double), const std::string& target,
                double limit, bool strict = false)
{
    if (!m.measured()) return judged(name, m.failure, target, false);
    // strict is for targets written with "<": a value equal to the limit misses them, while "<="
    // accepts it.
    return judged(name, format(m.value), target, strict ? m.value < limit : m.value <= limit);
}

}  // namespace

LargeFigures measureLargeFigures(const LargeDirectories& large, const BenchDirectories& small, int runs)
{
    LargeFigures out;
    // The parts run one after another, and each closes its sessions before returning, so none is
    // measured beside a talvo2 left over from the previous one.
    measure100k(large, runs, out);
    measure1m(large, runs, out);
    measureLines1m(small, runs, out);
    measureDown600(small, out);
    measureSparse(large, runs, out);
    return out;
}

void addLargeFigures(std::vector<Figure>& table, const LargeFigures& f, int runs)
{
    const std::string of = " (median of " + std::to_string(runs) + ")";
    table.push_back(timeRow("first frame, 100,000 entries, 100,000-line DESCRIPT.ION" + of, f.frame100k));
    table.push_back(timeRow("ls -l on the same directory" + of, f.lsLong100k));
    table.push_back(timeRow("ls -f on the same directory" + of, f.lsNames100k));
    table.push_back(ratioRow("first frame / ls -l, 100,000 entries", f.frame100k, f.lsLong100k, "<= 0.25x", 0.25));
    table.push_back(ratioRow("first frame / ls -f, 100,000 entries", f.frame100k, f.lsNames100k, "<= 3x", 3));
    table.push_back(timeRow("first frame, 1,000,000 entries" + of, f.frame1m));
    table.push_back(timeRow("ls -l on the same directory" + of, f.lsLong1m));
    table.push_back(ratioRow("first frame / ls -l, 1,000,000 entries", f.frame1m, f.lsLong1m, "<= 0.25x", 0.25));
    table.push_back(timeRow("first frame, 1,000,000-line DESCRIPT.ION, 600 entries" + of, f.frameLines1m));
    table.push_back(timeRow("vim -n -i NONE DESCRIPT.ION to its first frame" + of, f.vimLines1m));
    table.push_back(ratioRow("first frame / vim, 1,000,000 lines", f.frameLines1m, f.vimLines1m, "<= 1.5x", 1.5));
    table.push_back(limitRow("peak RSS, 100,000 entries, first frame", f.rss100k, kbText, "<= 32 MiB", 32 * 1024));
    table.push_back(limitRow("peak RSS, 100,000 entries, after an edit and F2", f.rss100kSaved, kbText, "<= 32 MiB", 32 * 1024));
    table.push_back(limitRow("peak RSS, 1,000,000 entries", f.rss1m, kbText, "<= 320 MiB", 320 * 1024));
    table.push_back(f.nnnRss100k.measured() ? informative("peak RSS of nnn, 100,000 entries", kbText(f.nnnRss100k.value))
                                            : notMeasured("peak RSS of nnn, 100,000 entries", "", f.nnnRss100k.failure));
    table.push_back(ratioRow("peak RSS / nnn's, 100,000 entries", f.rss100k, f.nnnRss100k, "<= 1.0x", 1.0));
    table.push_back(f.nnnRss1m.measured() ? informative("peak RSS of nnn, 1,000,000 entries", kbText(f.nnnRss1m.value))
                                          : notMeasured("peak RSS of nnn, 1,000,000 entries", "", f.nnnRss1m.failure));
    table.push_back(ratioRow("peak RSS / nnn's, 1,000,000 entries", f.rss1m, f.nnnRss1m, "<= 1.0x", 1.0));
    table.push_back(limitRow("peak RSS, 4 GiB DESCRIPT.ION, 10 entries", f.rssSparse, kbText, "<= 16 MiB", 16 * 1024));
    table.push_back(timeRow("read of the 4 GiB DESCRIPT.ION, to the first frame" + of, f.readSparse));
    table.push_back(timeRow("wc -l on it" + of, f.wcSparse));
    table.push_back(ratioRow("4 GiB read / wc -l", f.readSparse, f.wcSparse, "<= 2x", 2));
    table.push_back(timeRow("CPU per Down, 1,000,000 entries", f.down1m));
    table.push_back(timeRow("CPU per Down, 600 entries", f.down600));
    table.push_back(ratioRow("CPU per Down, 1,000,000 entries / 600", f.down1m, f.down600, "<= 1.2x", 1.2));
    table.push_back(limitRow("Alt-S over 1,000,000 entries, no match (CPU)", f.search1m, timeText, "< 0.2 s", 0.2, true));
    table.push_back(timeRow("F2 after one edit, 1,000,000-line DESCRIPT.ION" + of, f.save1m));
    table.push_back(timeRow("cp of that file and sync of the copy" + of, f.copy1m));
    table.push_back(ratioRow("F2 / cp + sync, 1,000,000 lines", f.save1m, f.copy1m, "<= 2x", 2));
}
