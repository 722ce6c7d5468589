// What tells one version of a file from the next: which file it is and when and how it was
// last written, so a save can notice that another program changed it after it was read.
#pragma once
#include <cstdint>
#include "text/text.hpp"

struct FileIdentity {
    bool present = false;    // false: no file (nothing of that name, a dangling link, a directory)
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t mtimeNs = 0;     // last modification, nanoseconds since the epoch
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct stat;

// The identity of the file a stat or fstat described.
FileIdentity fileIdentityOfStatus(const struct stat& st);
// The identity of a name in the current directory as a read would find it now (links
// followed). A name that cannot be examined is present with no device, inode or time, so it
// never equals an identity that was read.
struct HostDirectory;
// In the directory (the working directory when it is empty).
FileIdentity hostFileIdentity(const HostDirectory& directory, const Text& name);
FileIdentity hostFileIdentity(const Text& name);
// The inode's change time (nanoseconds) of an open file, or of a name of the current
// directory (links followed); 0 when it cannot be examined. Every write, truncation, chmod
// or utime moves it, and no program can set it back: what a restored mtime cannot hide.
int64_t hostChangeTimeOfDescriptor(int fd);
int64_t hostChangeTime(const HostDirectory& directory, const Text& name);
int64_t hostChangeTime(const Text& name);
