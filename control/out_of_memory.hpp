// Running out of memory ends the program with one line on the standard error instead of an
// abort: the terminal is given back, and no file is written (no save, no parked file, no
// INI file).
#pragma once

// A new handler that gives up a reserve and throws std::bad_alloc at the first failure, so
// the way out has memory, and a terminate handler for a failure that cannot unwind.
void watchForOutOfMemory();
// Makes the line now, so that the way out needs no memory: "talvo2: out of memory ",
// activity ("reading", "in"), a blank and the current directory.
void setOutOfMemoryLine(const char* activity);
// Gives the terminal back, writes the line on the standard error and ends with exit status 1.
[[noreturn]] void endOutOfMemory();
