// Following a path to the file it really names, one component at a time, refusing the links
// that the kernel's protected_symlinks rule would refuse (the rule may be off on the host).
#pragma once
#include <string>
#include <sys/stat.h>

struct WalkedPath {
    std::string path;           // links resolved; the last component is no link
    bool exists = false;        // false: a dangling end, which a save may create
    struct stat status {};      // lstat of path when it exists
};

// False when the path cannot be followed: a loop or more than 40 links, a missing or
// non-directory component before the end, or a link in a sticky world-writable directory
// owned neither by the effective user nor by the directory's owner.
bool walkPath(const std::string& path, WalkedPath& walked);
