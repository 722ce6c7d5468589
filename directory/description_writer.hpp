// Saving the table's descriptions to DESCRIPT.ION.
#pragma once
#include <optional>
#include "host/host_files.hpp"
#include "host/host_save.hpp"
#include "state/entry_table.hpp"

// What a save did.
struct DescriptionSave {
    SaveOutcome outcome = SaveOutcome::Saved;
    int namesSkipped = 0;   // described entries whose names a line cannot carry; not written
    // A character the file's encoding cannot hold: nothing was written (outcome OpenFailed).
    bool needsUtf8 = false;
    // The file is no longer the one read (another program changed it): nothing was written
    // (outcome OpenFailed); a merge comes first.
    bool fileChanged = false;
    // A link on the way to the file that the save does not go through, in hostForeignLink's
    // words: nothing was written (outcome OpenFailed).
    Text foreignLink = {};
};
// How a save writes the lines beyond the file's own encoding: forceUtf8 re-encodes every line as
// UTF-8 with a byte order mark; widened is how a new or all-ASCII file that gains a character
// beyond ASCII is written when the table's pageSetting names no page (Utf8Bom or a legacy
// page, as its user chose; nullopt: encodingForNewFile decides).
struct SaveEncoding {
    bool forceUtf8 = false;
    std::optional<FileEncoding> widened;
};
// Writes the file anew through a buffer: what no edit touched is copied from the old file by
// position (which must still be the file read, else nothing is written: fileChanged), except:
// an edited entry's own line becomes its name as the line spells it, one blank, the description (its breaks as
// backslash-n, with the marker 0x04 0xC2) and the line's data after 0x04 (the line goes when
// neither is left); lines marked dropped go; descriptions of
// entries without a line follow at the end in table order, with the file's most frequent line
// end (CR LF for a new file); a trailing 0x1A stays last, and after it a UTF-16 file's stray
// odd byte unless the file is re-encoded. Trailing blanks are removed in the
// table. The file's own encoding is written back (a new or all-ASCII file takes
// encodingForNewFile with the table's page setting, or chosen.widened); chosen.forceUtf8 re-encodes every
// line as UTF-8 with a byte order mark. The file is removed when no line is left. table.modified is 0 after
// a success (the table's lines are then where they lie in the file written), 1 after a
// failure. A read that was stopped leaves its unread rest, which is copied as it is. Says nothing.
// A file that could not be read is never replaced or removed: OpenFailed instead.
DescriptionSave saveDescriptions(EntryTable& table, const SaveEncoding& chosen = {});
// False when the description file existed but could not be read: whatever replaced it would
// drop descriptions nobody has seen. Every save of the table asks this first.
bool descriptionFileReplaceable(const EntryTable& table);
// Clears read-only on the existing file (hidden has no meaning here).
void unprotectDescriptionFile(const EntryTable& table);
// Sets the hidden attribute where the file system keeps DOS attributes (FAT, NTFS drivers).
void hideDescriptionFile(const EntryTable& table);

// The bytes a save would write (without touching the disk), in memory: for small uses; an old
// file over 64 MiB or no longer the one read is not copied (the descriptions alone). Empty when
// no line would be written. Where the file's encoding cannot hold a character, the bytes of forceUtf8: this
// serves saves that cannot ask. namesSkipped counts described entries whose names a line
// cannot carry (a line break, a double quote that would end or open the quoted name early,
// a lone surrogate in UTF-16).
std::string descriptionFileBytes(EntryTable& table, int& namesSkipped, const SaveEncoding& chosen = {});
// True when a save would need a character the file's encoding cannot hold (saveDescriptions
// would report needsUtf8). Trims trailing blanks in the table as a save does.
bool saveNeedsUtf8(EntryTable& table, std::optional<FileEncoding> widened = {});
// For a new or all-ASCII file whose save would write a character beyond ASCII while neither
// the table's page setting nor widened says how: what the edits add
// (the caller chooses the encoding first); nullopt otherwise. Trims as a save does.
std::optional<Text> textWideningTheFile(EntryTable& table, std::optional<FileEncoding> widened = {});
// A name the reader gives back from its line: no line break (it would start a line for
// another name), no double quote where it would end or open the name early, and in UTF-16
// no character that would be a lone surrogate there.
bool isWritableName(const Text& name, FileEncoding encoding);
// One line for an entry (name quoted when it holds a blank or a tab, one blank, description,
// extension).
Text descriptionLine(const EntryTable& table, const DirEntry& entry);
