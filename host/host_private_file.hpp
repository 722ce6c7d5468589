// Files only this user writes and reads: the parked descriptions. Nothing here follows a
// symbolic link or writes into a file that someone else could have put in place.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class PrivateFileOutcome { Written, RefusedLink, RefusedNotRegular, RefusedOtherOwner, Failed };

// Writes the bytes as a new file (mode 0600) under a temporary name made with O_EXCL in the
// same directory, flushed, then renamed over the path. An existing path is replaced only
// when it is a regular file of this user; a link, anything else or another user's file is
// refused and left as it is. Failed when the directory is gone or takes no new file.
PrivateFileOutcome hostWritePrivateFile(const std::string& path, std::string_view bytes);
// The same in an open directory of this user's own, where nobody else can have put what lies
// at the name: that (a link, a directory, another user's file) is renamed aside to
// "name.aside-XXXXXX" first, never written through. Written or Failed.
PrivateFileOutcome hostWritePrivateFileAt(int directory, const std::string& name, std::string_view bytes);
// Renames what lies at the name to "name.aside-XXXXXX" (a new name); false when it cannot.
bool hostMoveAsideAt(int directory, const std::string& name);

// Parked files are small; one larger than this is not read at all.
constexpr uint64_t kMaxPrivateFileBytes = uint64_t(64) << 20;
enum class PrivateRead { Absent, Read, TooLarge };
struct PrivateFileContent {
    PrivateRead status = PrivateRead::Absent;   // Absent also for a link or another user's file
    std::string bytes;
    uint64_t size = 0;
};
// The bytes of a regular file of this user, never read through a link, at most
// kMaxPrivateFileBytes of them.
PrivateFileContent hostReadPrivateFileAt(int directory, const std::string& name);
// The same for a path; nullopt unless read.
std::optional<std::string> hostReadPrivateFile(const std::string& path);
// Unlinks the path, also one longer than the system takes in one call; false when it could
// not be removed.
bool hostRemovePrivateFile(const std::string& path);

// Opens (and with create makes, mode 0700) the directory name in parent, never through a
// link, and holds it private: it must be this user's, and group or other access is taken away.
// -1 when refused or missing; refusal then says why ("it is a symbolic link").
int hostOpenPrivateDirectoryAt(int parent, const std::string& name, bool create, std::string& refusal);
