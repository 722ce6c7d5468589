// Alt-Z: the current archive's own description, its FILE_ID.DIZ, as the row's description.
#pragma once
#include "state/entry_table.hpp"

// Replaces the current file's description with what its FILE_ID.DIZ gives, as one change
// Ctrl-Z takes back; a text cut to the length, an archive without the file or one that
// cannot be read is said on the bottom row until the next key.
void TakeFileIdDiz(EntryTable& table);
