#include "bench/slow_link.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <unistd.h>
#include "bench/key_bytes.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDowns = 590;
constexpr double kKeysPerSecond = 200;
constexpr double kBytesPerSecond = 20'000;
// A link carries at most its rate: time it stood idle gives no burst beyond one 10 ms slice.
constexpr double kMostCredit = kBytesPerSecond / 100;
constexpr double kSettledAfter = 1.0;   // seconds without output: nothing more comes
constexpr double kGiveUpAfter = 60.0;
constexpr double kTargetSeconds = 0.5;

double secondsBetween(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// What the link carries and the screen it shows: the session's output so far replayed, then
// each slice taken from the master.
struct Link {
    int master;
    PtyScreen screen{25, 80};
    double credit = 0;
    Clock::time_point lastByte = Clock::now();

    // Takes what the credit allows; true when bytes came.
    bool take()
    {
        char buffer[4096];
        const size_t room = std::min(sizeof buffer, static_cast<size_t>(credit));
        if (room == 0) return false;
        const ssize_t n = read(master, buffer, room);
        if (n <= 0) return false;
        credit -= static_cast<double>(n);
        lastByte = Clock::now();
        screen.feed(std::string_view(buffer, static_cast<size_t>(n)));
        const std::string replies = screen.takeReplies();
        for (std::string_view rest = replies; !rest.empty();) {
            const ssize_t w = write(master, rest.data(), rest.size());
            if (w <= 0) break;
            rest.remove_prefix(static_cast<size_t>(w));
        }
        return true;
    }
};

// Seconds from the last Down written until the last byte of the settled screen; -1 when the
// program did not start, the keys could not be written or the screen never settled.
double settleTime(const BenchProgram& program, std::vector<std::string>& problems)
{
    PtyTerminal t(program.argv, program.options);
    if (!awaitFirstFrame(t, program, problems)) return -1;
    t.waitForQuiet(300);
    Link link{t.masterFd()};
    link.screen.feed(t.rawOutput());
    link.screen.takeReplies();
    const std::string down = repeatedKey(t.rawOutput(), "<Down>", 1);
    const Clock::time_point start = Clock::now();
    Clock::time_point tick = start, lastKey = start;
    int written = 0;
    for (;;) {
        const Clock::time_point now = Clock::now();
        link.credit = std::min(kMostCredit, link.credit + kBytesPerSecond * secondsBetween(tick, now));
        tick = now;
        while (written < kDowns && secondsBetween(start, now) * kKeysPerSecond >= written &&
               write(link.master, down.data(), down.size()) == static_cast<ssize_t>(down.size())) {
            ++written;
            lastKey = now;
        }
        while (link.take()) {
        }
        if (written == kDowns && secondsBetween(std::max(link.lastByte, lastKey), now) >= kSettledAfter) break;
        if (secondsBetween(start, now) > kGiveUpAfter) {
            problems.push_back(program.name + " on the slow link: no settled screen within 60 s");
            return -1;
        }
        usleep(1000);
    }
    const std::string last = "Entry " + std::to_string(kDowns + 1) + " of " + std::to_string(kStartRows);
    if (program.name == "talvo2" && link.screen.rowText(0).find(last) == std::string::npos) {
        problems.push_back("talvo2 on the slow link did not end on entry " + std::to_string(kDowns + 1) + ": " +
                           link.screen.rowText(0));
        return -1;
    }
    return std::max(0.0, secondsBetween(lastKey, link.lastByte));
}

}  // namespace

Figure measureSlowLink(const BenchProgram& program, const std::vector<BenchProgram>& peers, int sessions,
                       std::vector<std::string>& problems)
{
    const auto measure = [&](const BenchProgram& measured) { return settleTime(measured, problems); };
    const SideBySide figures = measuredSideBySide(program, peers, sessions, measure);
    return limited("slow link (20 KB/s, 590 Downs at 200 keys/s): settled after the last key",
                   figures.value, kTargetSeconds, timeText, figures.peers);
}
