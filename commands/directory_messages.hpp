// What the user is told of the directory layer's outcomes: the save, a description file that
// could not be read, descriptions cut on reading, a search that failed.
#pragma once
#include "host/pc_error.hpp"
#include "state/entry_table.hpp"

// The save, with its questions (Yes/No, in the warning colour; N cancels it, the edits and the
// mark stay): first when another program changed, made or removed the file since it was read
// (Y merges its lines as they now are with this session's edits and redraws the list), then
// when the file's code page cannot hold a character (Y writes UTF-8 with a byte order mark).
// Then on failure the bottom-row error ("Could not open" or "Could not write"), or after a
// success with names skipped the warning that counts them, each waiting for a key. Ends with
// drawTopBar(table, -1). table.modified tells how it went.
void writeDescriptionFile(EntryTable& table);
// After a save: "DESCRIPT.ION saved: 12 descriptions", with the file's name as found on disk
// and the number of descriptions it holds for listed entries; "DESCRIPT.ION removed: no
// descriptions left" when the save removed the file.
Text savedNoteText(const EntryTable& table);
// Once the list is up: for a description file that could not be read, the error naming it and
// the reason on the bottom row in the warning colour until a key. Nothing otherwise.
void announceUnreadableDescriptionFile(EntryTable& table);
// Once the list is up: when another spelling of the file's name lies beside the one read,
// "WARNING: descript.ion exists too and is not shown  (Hit any key)" until a key.
void announceOtherSpelling(EntryTable& table);
// The teletype warning for each of count descriptions cut to 511 characters, each waiting
// for a key.
void warnOverLongDescriptions(int count);
// The message of a search that could not start: "No Files found. (Errorcode:5)".
Text searchFailedText(PcError code);
