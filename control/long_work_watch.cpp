/*
 * Limits how often long work shows its progress and collects the keys typed during it. Between
 * beginWatchedWork and endWatchedWork the work calls watchWork, whose false tells it to stop. The
 * state is one global watch, so only one piece of work can be watched at a time, while keptKeys
 * grows across watches until handOverKeptKeys empties it.
 */
#include "control/long_work_watch.hpp"

#include <vector>
#include "console/console_input.hpp"
#include "control/work_messages.hpp"
#include "terminal/named_keys.hpp"

namespace {

WorkWatch watch;
std::vector<Key> keptKeys;
WorkClock::time_point (*clockNow)() = nullptr;

WorkClock::time_point now() { return clockNow ? clockNow() : WorkClock::now(); }

// Everything typed so far, up to an Esc: the keys before it are kept, those after it stay
// at the terminal.
void takeTypedKeys()
{
    Key key;
    while (!watch.stopped && pollKey(key)) {
        if (key == keys::Esc) watch.stopped = true;
        else keptKeys.push_back(key);
    }
}

}  // namespace

bool watchWork(const WorkProgress& progress)
{
    watch.last = progress;
    // Once stopped, later calls answer false without reading further keys.
    if (watch.stopped) return false;
    const WorkClock::time_point time = now();
    if (time - watch.started < kQuietTime) return true;
    if (watch.shown && time - watch.lastShown < kProgressInterval) return true;
    showProgressRow(progressRowText(progress));
    watch.shown = true;
    watch.lastShown = time;
    takeTypedKeys();
    return !watch.stopped;
}

void beginWatchedWork(bool progressShown)
{
    watch = WorkWatch{};
    watch.started = now();
    watch.shown = progressShown;
}

WorkWatch endWatchedWork()
{
    // Work that showed no progress leaves its keys unread.
    if (watch.shown) takeTypedKeys();
    return watch;
}

void handOverKeptKeys()
{
    for (const Key& key : keptKeys) putKeyBack(key);
    keptKeys.clear();
}

void setWorkClock(WorkClock::time_point (*clock)()) { clockNow = clock; }
