// Signals as input events: the handlers only set a flag and write a byte to a pipe that the
// input wait polls, so the program reacts between keys and never inside a handler.
#pragma once

// Catches SIGWINCH, and SIGHUP, SIGTERM and SIGINT unless they were ignored at start (nohup);
// false when the pipe cannot be made.
bool installSignalEvents();
// Gives the four signals back the dispositions found by installSignalEvents.
void removeSignalEvents();
// Readable after any of the signals; -1 when not installed.
int signalEventFd();
void drainSignalEvents();
// True once after one or more SIGWINCH.
bool takeResizeSignal();
// The first termination signal received; it stays. 0 when none came.
int terminationSignal();
