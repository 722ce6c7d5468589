// Files of the current directory: deleting, asking after, reading, making writable.
#pragma once
#include <string>
#include "host/host_directory.hpp"
#include "host/host_file_identity.hpp"
#include "host/pc_error.hpp"
#include "text/text.hpp"

// unlink of a name (or host path) taken as bytes, errno mapped onto the PC codes:
// ENOENT FileNotFound, ENOTDIR PathNotFound, EACCES/EPERM/EROFS/EISDIR AccessDenied,
// EBUSY/ETXTBSY SharingViolation, EINVAL InvalidParameter, ENAMETOOLONG FilenameExceedsRange,
// other errno OtherFailure.
PcError hostDelete(const HostDirectory& directory, const Text& name);
inline PcError hostDelete(const Text& name) { return hostDelete({}, name); }

// Of a name in the directory (the working directory when it is empty), as each call below.
bool hostFileExists(const HostDirectory& directory, const Text& name);
bool hostIsDirectory(const HostDirectory& directory, const Text& name);
inline bool hostFileExists(const Text& name) { return hostFileExists({}, name); }
inline bool hostIsDirectory(const Text& name) { return hostIsDirectory({}, name); }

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
HostFileRead hostReadFile(const HostDirectory& directory, const Text& name);
inline HostFileRead hostReadFile(const Text& name) { return hostReadFile({}, name); }
// The link on the way to a name of the current directory that a save (and root's read) does
// not go through, one owned neither by the user nor by root, in words: "link owned by bob"
// when it is the name itself, "link /srv/hop owned by 1202" when it lies further on;
// empty when every link on the way may be followed.
Text hostForeignLink(const HostDirectory& directory, const Text& name);
inline Text hostForeignLink(const Text& name) { return hostForeignLink({}, name); }
// Adds owner write permission to an existing file (clears "read-only"), through the links
// a save would follow and no others. Reports nothing.
void hostMakeWritable(const HostDirectory& directory, const Text& name);
inline void hostMakeWritable(const Text& name) { hostMakeWritable({}, name); }

