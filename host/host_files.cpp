// Single-file services: delete, existence, whole-file read, owner write permission.
#include "host/host_files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "host/host_file_stream.hpp"
#include "host/host_link_walk.hpp"

namespace {

PcError deleteErrorCode(int err)
{
    switch (err) {
    case ENOENT: return PcError::FileNotFound;
    case ENOTDIR: return PcError::PathNotFound;
    // EISDIR: Linux's answer for unlink of a directory, which OS/2 refuses as access denied.
    case EACCES: case EPERM: case EROFS: case EISDIR: return PcError::AccessDenied;
    case EBUSY: case ETXTBSY: return PcError::SharingViolation;
    case EINVAL: return PcError::InvalidParameter;
    case ENAMETOOLONG: return PcError::FilenameExceedsRange;
    default: return PcError::OtherFailure;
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

Text readErrorReason(int err)
{
    switch (err) {
    case EACCES: case EPERM: return U"permission denied";
    case EIO: return U"input/output error";
    case ELOOP: return U"too many links";
    case ENOMEM: return U"out of memory";
    default: return U"system error " + numberText(err);
    }
}

HostFileRead unreadable(Text reason)
{
    return {ReadStatus::Unreadable, {}, std::move(reason), {}};
}

} // namespace

PcError hostDelete(const Text& name)
{
    return unlink(hostNameBytes(name).c_str()) == 0 ? PcError::NoError : deleteErrorCode(errno);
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
// One open and one fstat: what a stat before the open would say, the open's error says too.
HostOpenRead hostOpenForReading(const Text& name)
{
    const std::string path = hostNameBytes(name);
    struct stat st {};
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        // A directory of that name is no file, also one the open is refused for.
        if (error == ENOENT || (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) return {};
        return HostOpenRead{ReadStatus::Unreadable, readErrorReason(error), {}, {}};
    }
    // Taken before the bytes, so a write during the read counts as a change.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool directory = S_ISDIR(st.st_mode);
        close(fd);
        if (directory) return {};
        return HostOpenRead{ReadStatus::Unreadable, U"not a plain file", {}, {}};
    }
    return HostOpenRead{ReadStatus::Read, {}, fileIdentityOfStatus(st), ByteSource{fd, {}, static_cast<uint64_t>(st.st_size)}};
}

void hostCloseSource(ByteSource& source)
{
    if (source.fd >= 0) close(source.fd);
    source.fd = -1;
}

HostFileRead hostReadFile(const Text& name)
{
    HostOpenRead opened = hostOpenForReading(name);
    if (opened.status != ReadStatus::Read) return HostFileRead{opened.status, {}, opened.reason, {}};
    HostFileRead file{ReadStatus::Read, {}, {}, opened.identity};
    if (!readAll(opened.source.fd, file.bytes)) file = unreadable(readErrorReason(errno));
    hostCloseSource(opened.source);
    return file;
}

void hostMakeWritable(const Text& name)
{
    WalkedPath file;
    if (!walkPath(hostNameBytes(name), file) || !file.exists || !S_ISREG(file.status.st_mode)) return;
    const mode_t mode = file.status.st_mode & 07777;
    if ((mode & S_IWUSR) == 0) chmod(file.path.c_str(), mode | S_IWUSR);
}
