// What a running child has used, read from /proc while it runs.
#pragma once
#include <sys/types.h>

// CPU seconds the process has run: schedstat's first field, else utime + stime of stat.
double cpuSeconds(pid_t pid);
// The peak resident memory (VmHWM) in kB; -1 when unknown.
long peakResidentKilobytes(pid_t pid);
// write() calls (and writev, pwrite...) the process has made: syscw of /proc/PID/io; -1 when unknown.
long writeCalls(pid_t pid);
