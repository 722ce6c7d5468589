// What the row editor says, on the bottom row, for keys it has no use for and for a character
// the length limit refuses.
#pragma once
#include "text/text.hpp"

// For a key that does nothing in the editor but that users of other programs reach for:
// Ctrl-S, Ctrl-Q, Ctrl-C (ordinary keys, prefix -1) and F10 (prefix 0). Empty for any other key.
Text unusedKeyHint(int prefix, int code);
// F8 on a directory: files only, and the shell command that removes directories.
Text directoryDeleteHint();
// The limit and the key that changes it.
Text lengthLimitHint(int limit);
