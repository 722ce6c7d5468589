/*
 * Passes progress to one optional watcher; without one, work always continues.
 */
#include "state/long_work.hpp"

namespace {

LongWorkWatcher watcher = nullptr;

}  // namespace

void setLongWorkWatcher(LongWorkWatcher w) { watcher = w; }

bool longWorkGoesOn(const WorkProgress& progress) { return watcher == nullptr || watcher(progress); }
