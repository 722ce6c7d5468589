// Signals as input events: the handlers only set a flag and write a byte to a pipe that the
// input wait polls, so the program reacts between keys and never inside a handler.
#pragma once

// Catches SIGWINCH, SIGTSTP and every signal whose default action ends the process and that
// does not report a fault of the program itself (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1,
// SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR, SIGSTKFLT, the real-time
// signals), each unless it was ignored at start (nohup); ignores SIGPIPE and SIGXFSZ, so a
// write fails with an error code instead. False when the pipe cannot be made.
bool installSignalEvents();
// Gives every signal of installSignalEvents back the disposition it found.
void removeSignalEvents();
// Readable after any of the signals; -1 when not installed.
int signalEventFd();
void drainSignalEvents();
// True once after one or more SIGWINCH.
bool takeResizeSignal();
// True once after one or more SIGTSTP.
bool takeStopSignal();
// Stops the process as SIGTSTP's default action would; returns once it is continued.
void stopUntilContinued();
// The first ending signal received; it stays. 0 when none came.
int terminationSignal();
