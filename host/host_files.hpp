// The host file system seen through the program's drive-and-backslash model.
// "/" is drive C: (number 3), the only drive; "\home\alice" on C: is "/home/alice".
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include "host/host_content_digest.hpp"
#include "host/host_file_identity.hpp"
#include "host/pc_error.hpp"
#include "text/text.hpp"

// Attribute bits of the PC file services; only READONLY, HIDDEN and DIRECTORY are ever set here.
constexpr uint16_t FILE_READONLY = 0x01;
constexpr uint16_t FILE_HIDDEN = 0x02;
constexpr uint16_t FILE_SYSTEM = 0x04;
constexpr uint16_t FILE_DIRECTORY = 0x10;
constexpr uint16_t FILE_ARCHIVED = 0x20;

// One search result, as the directory search reports it.
struct HostFileInfo {
    Text name;               // host bytes decoded losslessly (raw bytes as U+DC80..U+DCFF)
    uint64_t size = 0;
    uint16_t attributes = 0;
    uint16_t fatDate = 0;    // day bits 0-4, month 5-8, years since 1980 9-15; clamped to 1980..2107
    uint16_t fatTime = 0;    // two-second count 0-4, minutes 5-10, hours 11-15; local time
};

// An open search of the current directory ("." with readdir, stat following links;
// a dangling link is a file). Release it with hostFindClose.
struct HostSearch {
    void* dir = nullptr;
};

// NoError and the first entry (which may be "." or ".."), or NoMoreFiles when the directory
// is empty, or PathNotFound, TooManyOpenFiles, AccessDenied, OtherFailure from the errno.
PcError hostFindFirst(HostSearch& search, HostFileInfo& info);
// NoError and the next entry, NoMoreFiles at the end, another code on a read error.
PcError hostFindNext(HostSearch& search, HostFileInfo& info);
void hostFindClose(HostSearch& search);

// A search result past its name.
struct HostFileDetails {
    uint64_t size = 0;
    uint16_t attributes = 0;
    uint16_t fatDate = (1 << 5) | 1;
    uint16_t fatTime = 0;
};
// One name of a lean search: whether it is a directory comes from the directory's own record
// where it tells; links and entries of unknown type are statted as hostFindNext does, and
// then their details come along.
struct HostListedName {
    std::string_view bytes;    // the host bytes; valid until the next call
    bool isDirectory = false;
    bool detailsKnown = false;
    HostFileDetails details;   // when detailsKnown
};
// hostFindFirst and hostFindNext without a stat per name; the same codes.
PcError hostListFirst(HostSearch& search, HostListedName& listed);
PcError hostListNext(HostSearch& search, HostListedName& listed);
// What hostFindNext reports past the name, for a name (host bytes) of the current directory.
HostFileDetails hostFileDetails(std::string_view nameBytes);
// NoError when the directory at the host path could be searched (its first entry read), else
// the code hostFindFirst would give there.
PcError hostProbeListing(const std::string& hostPath);

// Current drive (always 3, C:) and the drive map (bit 2 only).
void hostQueryCurrentDisk(uint32_t& drive, uint32_t& driveMap);
// The current directory without drive and leading backslash, "" at the root,
// separators as backslashes ("home\alice"). Never changes it: a working directory that was
// removed is still reported, from the host bytes last seen.
Text hostQueryCurrentDir(uint32_t drive);
// Only drive C: exists; other numbers change nothing.
void hostSetDefaultDisk(uint32_t drive);
// A program path: "\" and "/" as separators; relative paths start at the current directory.
// Returns false when the directory could not be made current.
bool hostSetCurrentDir(const Text& path);
// Host path bytes taken as they are (a backslash is a character). False when refused.
bool hostSetCurrentDirBytes(const std::string& hostPath);
// The host bytes of the current directory ("/tmp/a\b"), also after it was removed.
std::string hostCurrentDirBytes();
// The last name of the current directory's host path, "" at the root.
Text hostCurrentDirName();

// Where a move would lead: host path bytes, and NoError or the search's error code there.
struct HostDirTarget {
    std::string path;
    PcError error = PcError::NoError;
};
// Enter on an entry of the current directory: that entry's own bytes; ".." the parent, or
// its nearest existing ancestor when it is gone. A name holding a backslash is refused
// (PathNotFound).
HostDirTarget hostEntryTarget(const Text& name);
// Re-reading: the current directory, or its nearest existing ancestor when it was removed.
HostDirTarget hostRereadTarget();
// Holds the current directory open (one at a time), to come back to it without its path.
void hostRememberCurrentDir();
// Makes the remembered directory current again; false when none is held or it is refused.
bool hostReturnToRememberedDir();

// Host path bytes of a program path ("\home\x" -> "/home/x"; "C:" prefix accepted).
std::string hostPathBytes(const Text& programPath);
// Host bytes of a name in the current directory.
std::string hostNameBytes(const Text& name);
// The host path of a name in the current directory ("/tmp/a\b/x"): the directory's own bytes.
std::string hostEntryPath(const Text& name);

// unlink of a name (or host path) taken as bytes, errno mapped onto the PC codes:
// ENOENT FileNotFound, ENOTDIR PathNotFound, EACCES/EPERM/EROFS/EISDIR AccessDenied,
// EBUSY/ETXTBSY SharingViolation, EINVAL InvalidParameter, ENAMETOOLONG FilenameExceedsRange,
// other errno OtherFailure.
PcError hostDelete(const Text& name);

bool hostFileExists(const Text& name);
bool hostIsDirectory(const Text& name);

// Absent: nothing of that name, a dangling link, or a directory (no file to read or replace).
// Unreadable: a file that is there but could not be read, with the reason in words.
enum class ReadStatus { Read, Absent, Unreadable };
struct HostFileRead {
    ReadStatus status = ReadStatus::Absent;
    std::string bytes;   // the whole file when Read
    Text reason;         // when Unreadable: "permission denied", "not a plain file" ...
    FileIdentity identity;   // when Read: of the descriptor the bytes came from
};
// Reads a whole file of the current directory. Root reads through no link of another user:
// such a name is Unreadable, with hostForeignLink's words as the reason.
HostFileRead hostReadFile(const Text& name);
// The link on the way to a name of the current directory that a save (and root's read) does
// not go through, one owned neither by the user nor by root, in words: "link owned by bob"
// when it is the name itself, "link /srv/hop owned by 1202" when it lies further on;
// empty when every link on the way may be followed.
Text hostForeignLink(const Text& name);
// Adds owner write permission to an existing file (clears "read-only"), through the links
// a save would follow and no others. Reports nothing.
void hostMakeWritable(const Text& name);

enum class SaveOutcome { Saved, OpenFailed, WriteFailed };
// Replaces the file atomically: a new file in the same directory (host_temp_file), written,
// flushed (fsync), given what the old file carries (copyFileAttributes), renamed over the old
// name. Symbolic links are written through to their target only when each belongs to the
// user or to root, in any directory; another user's link anywhere on the way is refused
// (OpenFailed). Where the directory refuses a new file or the rename, and for a file with
// several links, the file is rewritten in place (host_in_place_save); refused (WriteFailed)
// above 64 MiB or without room for a copy of the old content. After every failure the old
// file holds its old content.
SaveOutcome hostSaveFile(const Text& name, std::string_view bytes);
// The same save with content written piece by piece into a sink (ByteSink, host_file_stream):
// produce returns false to give the save up, which replaces nothing (OpenFailed).
struct ByteSink;
using ContentWriter = std::function<bool(ByteSink&)>;
// What a save checks and learns beyond its bytes: lastLook runs just before the old file is
// replaced (after the flush) and gives the save up when false (OpenFailed); written and
// checksum describe the file as written, from its own descriptor and bytes.
struct SaveChecks {
    std::function<bool()> lastLook;
    FileIdentity written;
    ContentChecksum checksum;
};
SaveOutcome hostSaveStreamed(const Text& name, const ContentWriter& produce, SaveChecks* checks = nullptr);
