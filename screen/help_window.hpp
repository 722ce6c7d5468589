// F1: the key summary and the current path in a box over the list.
#pragma once
#include <vector>
#include "text/text.hpp"

// Draws the box, waits for one key (an extended key whole), restores the cursor shape.
// The caller redraws the list.
void showHelpWindow();
// The 21 box lines of 72 characters.
std::vector<Text> helpWindowLines();
