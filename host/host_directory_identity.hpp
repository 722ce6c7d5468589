// Which directory the current one is, beyond its path: a directory removed and made again, or
// another file system mounted at the same place, is another directory.
#pragma once
#include <cstdint>
#include <string>

struct DirectoryIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t fsid = 0;          // statfs f_fsid: new at each tmpfs mount, from the UUID on ext4 and btrfs
    std::string volume;         // the file system's UUID or serial from /dev/disk/by-uuid; "" for none
    bool inodesPerMount = false;   // FAT and exFAT number their inodes anew at each mount
    int64_t birthNs = 0;        // statx birth time; 0 where the file system keeps none. A
                                // directory made anew may get the inode number of a removed one.
    friend bool operator==(const DirectoryIdentity&, const DirectoryIdentity&) = default;
};

// The current directory's identity; all zero when it cannot be examined.
DirectoryIdentity hostCurrentDirectoryIdentity();
// The same of an open directory (the current one when it is empty).
struct HostDirectory;
DirectoryIdentity hostDirectoryIdentity(const HostDirectory& directory);
// With a volume name on either side, the volumes (and, where inodes last, the inode) decide,
// so a stick is itself at any device node; without one, device, fsid and inode must agree.
// Birth times, where both sides have one, must agree as well.
bool sameDirectory(const DirectoryIdentity& a, const DirectoryIdentity& b);
