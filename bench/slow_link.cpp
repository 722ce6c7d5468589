#include "bench/slow_link.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include "bench/key_bytes.hpp"
#include "bench/median.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// A burst of Downs on a link that keeps up with the first frame (the session read at full
// speed until then), and Downs typed on a link that carries everything from the start.
struct LinkCase {
    int downs;
    double keysPerSecond;
    double bytesPerSecond;
    bool fromStart;
};
constexpr LinkCase kBurst{590, 200, 20'000, false};
constexpr LinkCase kTyping{50, 10, 960, true};
constexpr double kSettledAfter = 1.0;   // seconds without output: nothing more comes
constexpr double kGiveUpAfter = 90.0;
constexpr double kBurstTargetSeconds = 0.5;
// The typing target: the time the first frame took to cross the link, twice.
constexpr double kTypingTargetFrames = 2.0;

double secondsBetween(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// What the link carries and the screen it shows: the session's output so far replayed, then
// each slice taken from the master.
struct Link {
    Link(int fd, double rate) : master(fd), bytesPerSecond(rate) {}
    int master;
    double bytesPerSecond;
    PtyScreen screen{25, 80};
    std::string raw;   // what the link carried
    double credit = 0;
    Clock::time_point tick = Clock::now();
    Clock::time_point lastByte = Clock::now();

    // A link carries at most its rate: time it stood idle gives no burst beyond one 10 ms slice.
    void refill()
    {
        const Clock::time_point now = Clock::now();
        credit = std::min(bytesPerSecond / 100, credit + bytesPerSecond * secondsBetween(tick, now));
        tick = now;
    }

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
        raw.append(buffer, static_cast<size_t>(n));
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

// Carries the session's output until nothing came for kSettledAfter; false after kGiveUpAfter.
bool carryUntilQuiet(Link& link)
{
    const Clock::time_point start = Clock::now();
    for (;;) {
        link.refill();
        while (link.take()) {
        }
        const Clock::time_point now = Clock::now();
        if (secondsBetween(link.lastByte, now) >= kSettledAfter && !link.raw.empty()) return true;
        if (secondsBetween(start, now) > kGiveUpAfter) return false;
        usleep(1000);
    }
}

struct Settled {
    double seconds = -1;       // from the last Down written until the last byte of the settled screen
    double frameSeconds = -1;  // the first frame's bytes at the link's rate
};

// -1 when the program did not start, the keys could not be written or the screen never settled.
Settled settleTime(const BenchProgram& program, const LinkCase& c, std::vector<std::string>& problems)
{
    PtyTerminal t(program.argv, program.options);
    Link link{t.masterFd(), c.bytesPerSecond};
    if (c.fromStart) {
        if (!carryUntilQuiet(link)) {
            problems.push_back(program.name + " on the slow link: no first frame within 90 s");
            return {};
        }
    } else {
        if (!awaitFirstFrame(t, program, problems)) return {};
        t.waitForQuiet(300);
        link.raw = t.rawOutput();
        link.screen.feed(t.rawOutput());
        link.screen.takeReplies();
    }
    const double frameSeconds = static_cast<double>(link.raw.size()) / c.bytesPerSecond;
    const std::string down = repeatedKey(link.raw, "<Down>", 1);
    const Clock::time_point start = Clock::now();
    Clock::time_point lastKey = start;
    link.tick = start;
    int written = 0;
    for (;;) {
        const Clock::time_point now = Clock::now();
        link.refill();
        while (written < c.downs && secondsBetween(start, now) * c.keysPerSecond >= written &&
               write(link.master, down.data(), down.size()) == static_cast<ssize_t>(down.size())) {
            ++written;
            lastKey = now;
        }
        while (link.take()) {
        }
        if (written == c.downs && secondsBetween(std::max(link.lastByte, lastKey), now) >= kSettledAfter) break;
        if (secondsBetween(start, now) > kGiveUpAfter) {
            problems.push_back(program.name + " on the slow link: no settled screen within 90 s");
            return {};
        }
        usleep(1000);
    }
    char last[32];
    std::snprintf(last, sizeof last, "Entry %3d of %3d", c.downs + 1, kStartRows);
    if (program.name == "talvo2" && link.screen.rowText(0).find(last) == std::string::npos) {
        problems.push_back("talvo2 on the slow link did not end on entry " + std::to_string(c.downs + 1) + ": " +
                           link.screen.rowText(0));
        return {};
    }
    return {std::max(0.0, secondsBetween(lastKey, link.lastByte)), frameSeconds};
}

}  // namespace

std::vector<Figure> measureSlowLink(const BenchProgram& program, const std::vector<BenchProgram>& peers, int sessions,
                                    std::vector<std::string>& problems)
{
    const auto burst = [&](const BenchProgram& measured) { return settleTime(measured, kBurst, problems).seconds; };
    const SideBySide b = measuredSideBySide(program, peers, sessions, burst);
    std::vector<double> frames;
    const auto typing = [&](const BenchProgram& measured) {
        const Settled s = settleTime(measured, kTyping, problems);
        if (measured.name == program.name && s.frameSeconds > 0) frames.push_back(s.frameSeconds);
        return s.seconds;
    };
    const SideBySide t = measuredSideBySide(program, peers, sessions, typing);
    const double frame = medianOfAll(frames);
    Figure typed = frame <= 0 ? notMeasured("slow link (960 B/s, 50 Downs at 10 keys/s): settled after the last key",
                                            "", "-")
                              : limited("slow link (960 B/s, 50 Downs at 10 keys/s): settled after the last key",
                                        t.value, kTypingTargetFrames * frame, timeText, t.peers);
    return {limited("slow link (20 KB/s, 590 Downs at 200 keys/s): settled after the last key", b.value,
                    kBurstTargetSeconds, timeText, b.peers),
            typed,
            informative("slow link (960 B/s): the first frame across it (" + std::to_string(
                            static_cast<int>(frame * kTyping.bytesPerSecond)) + " B)", timeText(frame))};
}
