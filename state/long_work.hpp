// Work that can take long (listing a directory, reading its DESCRIPT.ION) says how far it
// is from time to time to the watcher it was handed, which may show that and ask it to stop.
#pragma once
#include <cstdint>

struct WorkProgress {
    enum class Kind { Scan, Read };
    Kind kind = Kind::Scan;
    uint64_t done = 0;    // entries listed, or bytes read
    uint64_t total = 0;   // bytes of the file; 0 when not known (a scan)
};
// Returns false when the work is to stop where it is.
using LongWorkWatcher = bool (*)(const WorkProgress&);

// What the watcher says; true when there is none. Cheap enough to ask every few thousand steps.
inline bool longWorkGoesOn(LongWorkWatcher watcher, const WorkProgress& progress)
{
    return watcher == nullptr || watcher(progress);
}
