// Following a path to the file it really names, one component at a time, through no link
// that another user could have planted: only the user's own links and root's are followed.
#pragma once
#include <string>
#include <sys/stat.h>

struct WalkedPath {
    std::string path;           // links resolved; the last component is no link
    bool exists = false;        // false: a dangling end, which a save may create
    struct stat status {};      // lstat of path when it exists
    bool foreignLink = false;   // stopped at a link of another user: path and status are the link's
};

// False when the path cannot be followed: a loop or more than 40 links, a missing or
// non-directory component before the end, or a link owned neither by the effective user nor
// by root (foreignLink), in whatever directory it lies.
bool walkPath(const std::string& path, WalkedPath& walked);
