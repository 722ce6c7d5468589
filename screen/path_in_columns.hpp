// The current path as the help window shows it: 70 columns at most, cut in columns, so a path
// of double-width characters keeps its middle mark and its tail in view.
#pragma once
#include "text/text.hpp"

// prefix ("C:") and directory whole when they fit 70 columns; otherwise the prefix, the
// directory's first 31 columns, "[...]" and its last 32 columns, exactly 70 columns: a
// double-width character that would straddle a cut leaves a blank in its place, so "[...]"
// always stands in columns 33 to 37. Combining marks stay with their base character.
Text pathInColumns(const Text& prefix, const Text& directory);
