// What the row editor says, on the bottom row, for keys it has no use for and for a character
// the length limit refuses. The keys it names are the binding table's.
#pragma once
#include "terminal/key.hpp"
#include "text/text.hpp"

// For a key that does nothing in the editor but that users of other programs reach for:
// Ctrl-S, Ctrl-Q, Ctrl-C and F10. Empty for any other key.
Text unusedKeyHint(Key key);
// F8 on a directory: files only, and the shell command that removes directories.
Text directoryDeleteHint();
// The limit and the key that changes it.
Text lengthLimitHint(int limit);
