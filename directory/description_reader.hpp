// Reading DESCRIPT.ION into the table.
#pragma once
#include <vector>
#include "host/host_files.hpp"
#include "state/entry_table.hpp"
#include "state/long_work.hpp"

// What reading the description file found.
struct DescriptionLoad {
    ReadStatus file = ReadStatus::Absent;   // Absent: no file; Unreadable: not parsed, see the table
    int overLongCut = 0;                    // descriptions of entries cut to 511 characters
};
// Finds the description file of the current directory (exact "DESCRIPT.ION" first, else the
// one entry whose folded name equals it), chooses its encoding (the table's pageSetting fixes
// the legacy page), and reads it through a fixed buffer: each line's description goes to the
// entry it names (the last line for a name wins), cutting those of 512 characters or more (a
// cut entry counts as edited), and table.lines keeps where those lines lie; lines that name no
// entry are only counted (their ends) and left where they are. The watcher of long work is
// asked about once per MiB; when it says stop, the rest stays unread (readStopped). A file
// that exists but cannot be read is not parsed: it sets descriptionFileUnreadable and
// descriptionReadReason. Says nothing. With foreignNames, every line that has a name of its
// own but names no entry is marked dropped (a save leaves it out) and its name added there.
DescriptionLoad loadDescriptionFile(EntryTable& table, std::vector<Text>* foreignNames = nullptr,
                                    LongWorkWatcher watcher = nullptr);
// What loadDescriptionFile does with the file's bytes once it has read them, for bytes that
// come from elsewhere (fuzzing); names beyond a cut table are not consulted. Returns the
// over-long count.
int takeDescriptionBytes(EntryTable& table, std::string bytes);
// Attaches the lines of description-file bytes (in whichever encoding they are) to the entries
// they name, matched as loadDescriptionFile matches, as edits: the table's lines stay as they
// are. Returns how many descriptions were cut to 511 characters.
int attachDescriptionBytes(EntryTable& table, std::string_view bytes);

// The name part of a line: inside the leading double quotes, else up to the first blank
// (the reader also tries the part before a tab when that names no entry).
// ok is false for a quoted name without its closing quote or a bare name without a blank.
Text lineName(const Text& line, bool& ok);
