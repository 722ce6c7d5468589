// The program: start-up, passes for as long as the command loop asks, farewell.
#pragma once

// Runs the whole program on an open console; returns the exit code.
int runPassCycle(int argc, char** argv);
// The process entry: answers -h and the long options, checks for a terminal, opens it, runs the
// pass cycle, restores the terminal on every way out.
int talvo2Main(int argc, char** argv);
