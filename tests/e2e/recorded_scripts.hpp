// Key scripts recorded for comparing each key's update with a whole redraw of the same screen,
// and the directory they run in.
#pragma once
#include <string>
#include <vector>
#include "e2e/e2e_fixture.hpp"

struct RecordedScript {
    const char* name;
    std::string before;              // typed at once, not compared
    std::vector<std::string> keys;   // each compared
    bool lastOnly = false;           // the keys one by one, only the last compared
};

// Moves, the window's edge, typing with Backspace/Del/Ins/Home/End, pages and the help window,
// and a long script of updates that build on one another.
std::vector<RecordedScript> recordedScripts();

class RecordedScripts : public E2ETest {
protected:
    // "d": 40 described files, every third description with a frame character.
    void makeDescribedDirectory();
};
