// Plain <sys/xattr.h> copies every extended attribute, ACLs included (they are the xattrs
// system.posix_acl_*): libattr's attr_copy_fd would do the same loop behind one more library.
#include "host/host_directory.hpp"
#include "host/host_file_attributes.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>
#include "host/host_link_walk.hpp"
#include "host/host_paths.hpp"

namespace {

// ntfs-3g and the kernel's ntfs3 driver: four bytes, the host's byte order.
constexpr const char* kNtfsAttributes = "system.ntfs_attrib";
// ntfs3 offers the low byte under this name as well.
constexpr const char* kDosAttributes = "system.dos_attrib";

std::vector<char> attributeNames(const std::string& path)
{
    std::vector<char> names;
    for (;;) {
        const ssize_t size = llistxattr(path.c_str(), nullptr, 0);
        if (size <= 0) return {};
        names.resize(static_cast<size_t>(size));
        const ssize_t got = llistxattr(path.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<size_t>(got));
            return names;
        }
        if (errno != ERANGE) return {};
    }
}

bool attributeValue(const std::string& path, const char* name, std::vector<char>& value)
{
    for (;;) {
        const ssize_t size = lgetxattr(path.c_str(), name, nullptr, 0);
        if (size < 0) return false;
        value.resize(static_cast<size_t>(size));
        const ssize_t got = lgetxattr(path.c_str(), name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
}

// After the mode: an access ACL set before a chmod would lose its mask to it.
void copyExtendedAttributes(const std::string& fromPath, int toFd)
{
    const std::vector<char> names = attributeNames(fromPath);
    std::vector<char> value;
    for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        if (attributeValue(fromPath, name, value)) (void)fsetxattr(toFd, name, value.data(), value.size(), 0);
    }
}

void copyOwnerAndMode(const struct stat& from, int toFd)
{
    // Only root can give a file away; anyone else may still keep its group.
    if (fchown(toFd, from.st_uid, from.st_gid) != 0) (void)!fchown(toFd, static_cast<uid_t>(-1), from.st_gid);
    (void)fchmod(toFd, (from.st_mode & 07777) | S_IWUSR);
}

void copyDosAttributes(const std::string& fromPath, int toFd)
{
    const int fd = open(fromPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    if (const std::optional<uint32_t> bits = readDosAttributes(fd)) (void)writeDosAttributes(toFd, *bits);
    close(fd);
}

}  // namespace

void copyFileAttributes(const std::string& fromPath, const struct stat& fromStatus, int toFd)
{
    copyOwnerAndMode(fromStatus, toFd);
    copyExtendedAttributes(fromPath, toFd);
    copyDosAttributes(fromPath, toFd);
}

std::optional<uint32_t> readDosAttributes(int fd)
{
    uint32_t bits = 0;
    if (ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &bits) == 0) return bits;
    if (fgetxattr(fd, kNtfsAttributes, &bits, sizeof bits) == sizeof bits) return bits;
    uint8_t low = 0;
    if (fgetxattr(fd, kDosAttributes, &low, sizeof low) == sizeof low) return low;
    return std::nullopt;
}

bool writeDosAttributes(int fd, uint32_t bits)
{
    if (ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &bits) == 0) return true;
    if (fsetxattr(fd, kNtfsAttributes, &bits, sizeof bits, 0) == 0) return true;
    const uint8_t low = static_cast<uint8_t>(bits);
    return fsetxattr(fd, kDosAttributes, &low, sizeof low, 0) == 0;
}

void hostHideFile(const Text& name) { hostHideFile(HostDirectory{}, name); }

void hostHideFile(const HostDirectory& directory, const Text& name)
{
    WalkedPath file;
    if (!walkPath(hostPathIn(directory, name), file) || !file.exists || !S_ISREG(file.status.st_mode)) return;
    const int fd = open(file.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    const std::optional<uint32_t> bits = readDosAttributes(fd);
    if (bits && (*bits & kDosHidden) == 0) (void)writeDosAttributes(fd, *bits | kDosHidden);
    close(fd);
}
