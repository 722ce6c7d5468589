/*
 * Collects what the kernel and udev tell about an open directory into a DirectoryIdentity, and
 * decides whether two such records mean the same directory. Everything is asked through one
 * descriptor, so the answers belong to one directory even if its path changes meanwhile.
 */
#include "host/host_directory_identity.hpp"
#include "host/host_directory.hpp"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

constexpr long kMsdosMagic = 0x4d44;
constexpr long kExfatMagic = 0x2011BAB0;

// udev's links name every block device that carries a file system UUID or serial, and
// reading them needs no access to the device itself.
std::string volumeOfDevice(dev_t device)
{
    // Without this directory, or without a link to the device, the volume stays empty and
    // sameDirectory falls back on the numbers.
    DIR* links = opendir("/dev/disk/by-uuid");
    if (links == nullptr) return "";
    std::string volume;
    while (const dirent* link = readdir(links)) {
        struct stat st {};
        // Flags of 0 make fstatat follow the link, so st_rdev is the number of the device node it
        // leads to.
        if (link->d_name[0] == '.' || fstatat(dirfd(links), link->d_name, &st, 0) != 0) continue;
        if (S_ISBLK(st.st_mode) && st.st_rdev == device) {
            volume = link->d_name;
            break;
        }
    }
    closedir(links);
    return volume;
}

uint64_t fsidOf(const struct statfs& fs)
{
    uint64_t fsid = 0;
    static_assert(sizeof fs.f_fsid == sizeof fsid);
    std::memcpy(&fsid, &fs.f_fsid, sizeof fsid);
    return fsid;
}

int64_t birthOf(int fd)
{
    struct statx sx {};
    // The mask tells whether the file system really supplied a birth time; a successful call alone
    // does not.
    if (statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) != 0 || (sx.stx_mask & STATX_BTIME) == 0) return 0;
    return static_cast<int64_t>(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec;
}

DirectoryIdentity identityOf(int fd)
{
    struct stat st {};
    struct statfs fs {};
    if (fstat(fd, &st) != 0 || fstatfs(fd, &fs) != 0) return {};
    return {.device = st.st_dev,
            .inode = st.st_ino,
            .fsid = fsidOf(fs),
            .volume = volumeOfDevice(st.st_dev),
            .inodesPerMount = fs.f_type == kMsdosMagic || fs.f_type == kExfatMagic,
            .birthNs = birthOf(fd)};
}

}  // namespace

DirectoryIdentity hostCurrentDirectoryIdentity() { return hostDirectoryIdentity(HostDirectory{}); }

DirectoryIdentity hostDirectoryIdentity(const HostDirectory& directory)
{
    // A descriptor that came with the directory stays open for its holder; only the one opened
    // below is closed here.
    if (directory.descriptor) return identityOf(directory.descriptor->fd());
    const int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const DirectoryIdentity identity = fd < 0 ? DirectoryIdentity{} : identityOf(fd);
    if (fd >= 0) close(fd);
    return identity;
}

bool sameDirectory(const DirectoryIdentity& a, const DirectoryIdentity& b)
{
    if (a.birthNs != 0 && b.birthNs != 0 && a.birthNs != b.birthNs) return false;
    // A volume known on one side only makes the two differ. Inode numbers are passed over only
    // when both sides renumber them per mount.
    if (!a.volume.empty() || !b.volume.empty())
        return a.volume == b.volume && (a.inode == b.inode || (a.inodesPerMount && b.inodesPerMount));
    return a.device == b.device && a.fsid == b.fsid && a.inode == b.inode;
}
