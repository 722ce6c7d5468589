#include "host/host_directory.hpp"

#include <fcntl.h>
#include <unistd.h>
#include "host/host_paths.hpp"

DirectoryDescriptor::~DirectoryDescriptor()
{
    if (fd_ >= 0) close(fd_);
}

HostDirectory hostOpenDirectory(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string absolute = path;
    if (!path.starts_with('/')) {
        const std::string here = hostCurrentDirBytes();
        absolute = path == "." ? here : (here == "/" ? here : here + "/") + path;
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
    return (directory.path == "/" ? directory.path : directory.path + "/") + hostNameBytes(name);
}

bool hostEnterDirectoryInChild(const HostDirectory& directory)
{
    return !directory.descriptor || fchdir(directory.descriptor->fd()) == 0;
}
