// The watcher of long work (a scan, a read of DESCRIPT.ION): quiet for the first half second,
// then the progress on the bottom row a few times a second. Esc stops the work; other keys
// typed meanwhile are kept, in order, and handed to the console once the pass is ready.
#pragma once
#include <chrono>
#include "state/long_work.hpp"

using WorkClock = std::chrono::steady_clock;
// Work done sooner shows nothing.
constexpr std::chrono::milliseconds kQuietTime{500};
// Between two updates of the progress row: at most five a second.
constexpr std::chrono::milliseconds kProgressInterval{200};

// One watched piece of work.
struct WorkWatch {
    WorkClock::time_point started{};
    WorkClock::time_point lastShown{};
    bool shown = false;     // its progress has been on the bottom row
    bool stopped = false;   // Esc was read: the work was told to stop
    WorkProgress last;      // what it said when it last asked
};

// Starts the clock of a new watch. progressShown: the caller has put up a row of its own for
// work that does not ask (the sort).
void beginWatchedWork(bool progressShown = false);
// The watcher to hand to the work between beginWatchedWork and endWatchedWork.
bool watchWork(const WorkProgress& progress);
// The watch ends. Once progress was shown, the keys typed up to now count as typed
// during the work, so an Esc that came too late to stop it is dropped, not left for the list
// to take as its own Esc. Returns the watch as it ended.
WorkWatch endWatchedWork();
// Gives the console the keys kept by the watches since the last call, for readKey to take
// before any key typed later.
void handOverKeptKeys();
// The clock the watches read; nullptr: the steady clock. For tests.
void setWorkClock(WorkClock::time_point (*now)());
