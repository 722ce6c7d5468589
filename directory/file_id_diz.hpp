// An archive's own description, the FILE_ID.DIZ inside it, as a description of the archive:
// CP437 unless it is valid UTF-8, each line's blanks folded, its lines kept as the lines of a
// multi-line description, at most kMaxDescription characters.
#pragma once
#include <string_view>
#include "host/host_directory.hpp"
#include "text/text.hpp"

struct DizDescription {
    Text text;
    bool cut = false;        // the text went on past kMaxDescription characters
    bool bytesCut = false;   // the file went on past the bytes read
};
// From the file's bytes (bytesCut: the file holds more than these). An end-of-file mark
// (0x1A) ends it, escape sequences (ANSI colours) go, other control characters are blanks,
// empty lines go.
DizDescription descriptionFromDiz(std::string_view bytes, bool bytesCut = false);

// What reading an archive's FILE_ID.DIZ came to.
struct ArchiveDescription {
    bool taken = false;     // text holds the description (not empty)
    bool missing = false;   // not taken, as the archive was read whole: none there, or no text in it
    DizDescription description;
    Text words;           // when not taken: why ("a.zip holds no FILE_ID.DIZ")
};
// What the user is told of a description taken cut, empty when it was not: "FILE_ID.DIZ cut
// to 511 characters", "FILE_ID.DIZ read in its first 16 KiB only".
Text dizCutNote(const DizDescription& description);
// Reads FILE_ID.DIZ (any case, in any folder of the archive; the first one met) from the
// archive name of the current directory.
ArchiveDescription readArchiveDescription(const Text& name, const HostDirectory& directory = {});
// True for names whose ending names an archive kind (.zip, .7z, .rar, .lha, .tar.gz, .arj
// ...): the ones a whole directory is searched for.
bool hasArchiveEnding(const Text& name);
