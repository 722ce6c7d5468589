// The program-wide texts that outlive every pass.
#pragma once
#include "text/text.hpp"

extern Text clipboard;          // one description, at most 511 characters
extern Text searchText;         // at most 40 characters, kept lower-cased (A-Z only)
extern char32_t searchScope;    // 'F' names, 'D' descriptions, 'B' both
extern Text lastDirName;        // the directory left by going to the parent, or empty
extern Text carriedName;        // the entry the next pass selects after F5 or F6, or empty

void resetProgramBuffers();
