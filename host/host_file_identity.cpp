/*
 * Turns stat results into values a caller can compare to notice that a file changed: an identity
 * of device, inode, size and modification time, and separately the inode's change time. Names are
 * looked up relative to a directory, descriptors directly, and both go through the same
 * conversions, so results of either kind can be compared.
 */
#include "host/host_directory.hpp"
#include "host/host_file_identity.hpp"

#include <cerrno>
#include <sys/stat.h>
#include "host/host_files.hpp"
#include "host/host_paths.hpp"

FileIdentity fileIdentityOfStatus(const struct stat& st)
{
    FileIdentity identity;
    identity.present = true;
    identity.device = static_cast<uint64_t>(st.st_dev);
    identity.inode = static_cast<uint64_t>(st.st_ino);
    identity.size = static_cast<uint64_t>(st.st_size);
    // Seconds are widened to 64 bits before the multiplication: 5 s and 7 ns give 5000000007.
    identity.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return identity;
}

FileIdentity hostFileIdentity(const HostDirectory& directory, const Text& name)
{
    struct stat st {};
    if (fstatat(directoryFd(directory), hostNameBytes(name).c_str(), &st, 0) != 0) {
        // ENOENT covers a dangling link as well: hostReadFile finds nothing there either.
        if (errno == ENOENT) return {};
        return FileIdentity{.present = true, .device = 0, .inode = 0, .size = 0, .mtimeNs = 0};
    }
    // A directory gives the default identity, so it compares equal to a name that does not exist.
    if (S_ISDIR(st.st_mode)) return {};
    return fileIdentityOfStatus(st);
}

namespace {
int64_t changeTimeOf(const struct stat& st)
{
    return static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}
}  // namespace

int64_t hostChangeTimeOfDescriptor(int fd)
{
    struct stat st {};
    return fd >= 0 && fstat(fd, &st) == 0 ? changeTimeOf(st) : 0;
}

int64_t hostChangeTime(const HostDirectory& directory, const Text& name)
{
    struct stat st {};
    return fstatat(directoryFd(directory), hostNameBytes(name).c_str(), &st, 0) == 0 ? changeTimeOf(st) : 0;
}

FileIdentity hostFileIdentity(const Text& name) { return hostFileIdentity(HostDirectory{}, name); }

int64_t hostChangeTime(const Text& name) { return hostChangeTime(HostDirectory{}, name); }
