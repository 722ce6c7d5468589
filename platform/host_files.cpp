// Single-file services: delete, existence, whole-file read, owner write permission.
#include "platform/host_files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int deleteErrorCode(int err)
{
    switch (err) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    // EISDIR: Linux's answer for unlink of a directory, which OS/2 refuses as access denied.
    case EACCES: case EPERM: case EROFS: case EISDIR: return 5;
    case EBUSY: case ETXTBSY: return 32;
    case EINVAL: return 87;
    case ENAMETOOLONG: return 206;
    default: return 1;
    }
}

bool readAll(int fd, std::string& out)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        out.append(buffer, static_cast<size_t>(n));
    }
}

} // namespace

int hostDelete(const Text& pathOrName)
{
    const std::string bytes = hostPathBytes(pathOrName);
    return unlink(bytes.c_str()) == 0 ? NO_ERROR : deleteErrorCode(errno);
}

bool hostFileExists(const Text& name)
{
    struct stat st {};
    return lstat(hostNameBytes(name).c_str(), &st) == 0;
}

bool hostIsDirectory(const Text& name)
{
    struct stat st {};
    return stat(hostNameBytes(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// O_NONBLOCK keeps a FIFO of that name from stalling the program; only plain files are read.
std::optional<std::string> hostReadFile(const Text& name)
{
    const int fd = open(hostNameBytes(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string content;
    const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readAll(fd, content);
    close(fd);
    if (!ok) return std::nullopt;
    return content;
}

void hostMakeWritable(const Text& name)
{
    const std::string bytes = hostNameBytes(name);
    struct stat st {};
    if (stat(bytes.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0)
        chmod(bytes.c_str(), (st.st_mode & 07777) | S_IWUSR);
}
