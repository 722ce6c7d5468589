// Files only this user writes and reads: the parked descriptions. Nothing here follows a
// symbolic link or writes into a file that someone else could have put in place.
#pragma once
#include <optional>
#include <string>
#include <string_view>

enum class PrivateFileOutcome { Written, RefusedLink, RefusedNotRegular, RefusedOtherOwner, Failed };

// Writes the bytes as a new file (mode 0600) under a temporary name made with O_EXCL in the
// same directory, flushed, then renamed over the path. An existing path is replaced only
// when it is a regular file of this user; a link, anything else or another user's file is
// refused and left as it is. Failed when the directory is gone or takes no new file.
PrivateFileOutcome hostWritePrivateFile(const std::string& path, std::string_view bytes);
// The bytes of a regular file of this user, never read through a link; nullopt otherwise.
std::optional<std::string> hostReadPrivateFile(const std::string& path);
// Unlinks the path; false when it could not be removed.
bool hostRemovePrivateFile(const std::string& path);
