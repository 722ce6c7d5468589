// What --set takes as a description: a line feed becomes a line break; any other control
// character could end the line early (a CR before an LF), open other programs' data (0x04)
// or mark the end of the file (0x1A), so it is refused.
#pragma once
#include <string>
#include "text/text.hpp"

// Empty when text may be set; else what is wrong, in words ("TEXT holds the control
// character 0x0D (CR) at character 3").
std::string refusedInSetText(const Text& text);
