// The whole-program figures: talvo2 in a pseudo terminal driven through the end-to-end
// harness, its output counted as it reaches the emulated terminal.
#pragma once
#include <string>
#include <vector>
#include "bench/bench_directories.hpp"

struct WholeProgramOptions {
    int startRuns = 7;          // runs of talvo2 and of ls -l for the first-frame figure
    int sessions = 3;           // sessions for the byte counts and the keystroke CPU
};

// The output of one measured key press, and what it used to scroll.
struct KeyOutput {
    std::string name;
    std::string keys;           // the key script that was measured
    double bytes = -1;          // median over the sessions
    std::string raw;            // the first session's output
    std::string scrolls;        // scroll sequences found in raw ("CSI 2;24 r, LF"), empty: none
};

// The measured key presses, in the order a session makes them.
enum KeyCase { DownInside, TypedChar, NextTypedChar, DownAtEdge, PageDown, HelpWindow, FullRedraw, kKeyCases };

struct WholeProgramFigures {
    double firstFrame = -1;     // median seconds from start to the first complete list frame
    double lsLong = -1;         // median seconds of ls -l on the same directory to its last line
    double lsUnsorted = -1;     // the same of ls -f (no sort, no stat)
    std::vector<KeyOutput> keys;   // indexed by KeyCase
    double perKeystroke = -1;   // median CPU seconds of the program per key of the key cycle
    int silentKeys = 0;         // keys of those runs that brought no output within 250 ms
    long peakKilobytes = -1;    // largest VmHWM seen at the end of a keystroke session
    std::vector<std::string> problems;   // what could not be measured, and why
};

WholeProgramFigures measureWholeProgram(const BenchDirectories& dirs, const WholeProgramOptions& options);

// Raw terminal output made readable: ESC as \e, other control bytes as \r \n \t or \xNN.
std::string escapedBytes(const std::string& raw);
// The scroll sequences in terminal output: scroll region (CSI t;b r), SU/SD (CSI n S/T),
// IND/RI (ESC D, ESC M), delete/insert line (CSI n M/L), and LF when a region was set.
std::string scrollSequences(const std::string& raw);
