// A directory held open, so that work in it goes through its descriptor (the *at calls) and
// depends neither on the process's working directory nor on a chdir.
#pragma once
#include <memory>
#include <string>
#include "text/text.hpp"

// The descriptor (O_DIRECTORY | O_CLOEXEC), closed with its holder.
class DirectoryDescriptor {
public:
    explicit DirectoryDescriptor(int fd) : fd_(fd) {}
    ~DirectoryDescriptor();
    DirectoryDescriptor(const DirectoryDescriptor&) = delete;
    DirectoryDescriptor& operator=(const DirectoryDescriptor&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// A directory and its host path bytes (absolute, its links resolved when it was opened). Copies share one
// descriptor. The empty one stands for the process's working directory (AT_FDCWD, ".").
struct HostDirectory {
    std::shared_ptr<const DirectoryDescriptor> descriptor;
    std::string path;
};

// Opens a directory (a relative path from the working directory); empty, with errno, when
// refused.
HostDirectory hostOpenDirectory(const std::string& path);
// The working directory itself, held open.
HostDirectory hostOpenCurrentDirectory();
// The descriptor for the *at calls: AT_FDCWD for the empty one.
int directoryFd(const HostDirectory& directory);
// "." for the empty one.
std::string directoryPath(const HostDirectory& directory);
// The host path of a name in it: "path/name", the name's bytes alone for the empty one.
std::string hostPathIn(const HostDirectory& directory, const Text& name);
// A child process's start there (fchdir): false when refused. Only for the child of a fork.
bool hostEnterDirectoryInChild(const HostDirectory& directory);
