// The row editor's own copy of the description it edits, for the termination path: keys typed
// since its last write-back into the table are not lost when the program must end at once.
#pragma once
#include "text/text.hpp"

struct LiveEdit {
    int index = -1;               // the row being edited; -1 when none
    const Text* text = nullptr;   // the editor's text, valid while index >= 0
};

void setLiveEdit(int index, const Text* text);
const LiveEdit& liveEdit();
