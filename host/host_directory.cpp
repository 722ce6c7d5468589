#include "host/host_directory.hpp"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include "host/host_paths.hpp"

DirectoryDescriptor::~DirectoryDescriptor()
{
    if (fd_ >= 0) close(fd_);
}

namespace {

// The path the kernel holds for the open directory, its links resolved: a walk from there
// meets only the links below it, as one from inside the directory does. Empty where /proc
// cannot tell, or the directory is gone.
std::string resolvedPath(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    std::string path(4096, '\0');
    const ssize_t n = readlink(link, path.data(), path.size());
    if (n <= 0 || static_cast<size_t>(n) >= path.size() || path[0] != '/') return {};
    path.resize(static_cast<size_t>(n));
    return path.ends_with(" (deleted)") ? std::string() : path;
}

}  // namespace

HostDirectory hostOpenDirectory(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    if (std::string resolved = resolvedPath(fd); !resolved.empty())
        return HostDirectory{std::make_shared<const DirectoryDescriptor>(fd), std::move(resolved)};
    std::string absolute = path;
    if (!path.starts_with('/')) {
        const std::string here = hostCurrentDirBytes();
        absolute = path == "." ? here : hostJoinedPath(here, path);
    }
    while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
    return HostDirectory{std::make_shared<const DirectoryDescriptor>(fd), absolute};
}

HostDirectory hostOpenCurrentDirectory() { return hostOpenDirectory("."); }

int directoryFd(const HostDirectory& directory)
{
    return directory.descriptor ? directory.descriptor->fd() : AT_FDCWD;
}

std::string directoryPath(const HostDirectory& directory)
{
    return directory.descriptor ? directory.path : std::string(".");
}

std::string hostPathIn(const HostDirectory& directory, const Text& name)
{
    if (!directory.descriptor) return hostNameBytes(name);
    return hostJoinedPath(directory.path, hostNameBytes(name));
}

bool hostEnterDirectoryInChild(const HostDirectory& directory)
{
    return !directory.descriptor || fchdir(directory.descriptor->fd()) == 0;
}
