// Another program's change to the description file between this pass's read and a save.
#pragma once
#include "directory/description_reader.hpp"
#include "state/entry_table.hpp"

// How the description file on disk differs from the one the table was read from.
enum class FileChange { None, Changed, Appeared, Vanished };
// None as well for a file that could not be read: a save refuses it anyway.
FileChange descriptionFileChange(const EntryTable& table);
// Re-reads the description file as it is now: its lines become the table's, entries edited in
// this session (isEdited: one typed back to its read text is not) keep their descriptions (to
// be written into the new lines), the others take what the file says now; lines of entries
// deleted in this session stay dropped. A file that cannot be read leaves the descriptions as
// they are and marks the table's file unreadable.
DescriptionLoad mergeDescriptionFile(EntryTable& table);
// Before the user deletes the description file itself: its bytes are held (up to 64 MiB), so a
// save still writes the lines no edit touched.
void holdDescriptionFileBytes(EntryTable& table);
// The file stays after all: the save copies from it again.
void releaseDescriptionFileBytes(EntryTable& table);
// After the user removed the description file: its absence is the table's from now on.
void rememberDescriptionFile(EntryTable& table);
