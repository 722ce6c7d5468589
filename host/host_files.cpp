// Single-file services: delete, existence, whole-file read, owner write permission.
#include "host/host_files.hpp"
#include "host/host_paths.hpp"

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include "host/host_file_stream.hpp"
#include "host/host_in_place_save.hpp"
#include "host/host_link_walk.hpp"
#include "text/utf8_codec.hpp"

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

PcError hostDelete(const HostDirectory& directory, const Text& name)
{
    return unlinkat(directoryFd(directory), hostNameBytes(name).c_str(), 0) == 0 ? PcError::NoError : deleteErrorCode(errno);
}

bool hostFileExists(const HostDirectory& directory, const Text& name)
{
    struct stat st {};
    return fstatat(directoryFd(directory), hostNameBytes(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool hostIsDirectory(const HostDirectory& directory, const Text& name)
{
    struct stat st {};
    return fstatat(directoryFd(directory), hostNameBytes(name).c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode);
}

namespace {

Text ownerWords(uid_t uid)
{
    passwd entry {};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found) return decodeUtf8Lossless(found->pw_name);
    return numberText(uid);   // as ls shows an owner without a name
}

// The walk of path stopped at walked, a link of another user; a link inside the directory is
// named from there, as the user sees it.
Text foreignLinkWords(const std::string& path, const WalkedPath& walked, const HostDirectory& directory)
{
    std::string where = walked.path;
    const std::string inside = directory.descriptor ? hostJoinedPath(directory.path, "") : std::string();
    if (!inside.empty() && where.starts_with(inside)) where.erase(0, inside.size());
    const Text which = walked.path == path ? Text() : decodeUtf8Lossless(where) + U" ";
    return U"link " + which + U"owned by " + ownerWords(walked.status.st_uid);
}

// O_NONBLOCK keeps a FIFO of that name from stalling the program; only plain files are read.
// One open and one fstat: what a stat before the open would say, the open's error says too.
HostOpenRead openForReading(int at, const std::string& path, int extraFlags)
{
    struct stat st {};
    const int fd = openat(at, path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | extraFlags);
    if (fd < 0) {
        const int error = errno;
        // A directory of that name is no file, also one the open is refused for.
        if (error == ENOENT || (fstatat(at, path.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode))) return {};
        return HostOpenRead{ReadStatus::Unreadable, readErrorReason(error), {}, {}};
    }
    // Taken before the bytes, so a write during the read counts as a change.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool directory = S_ISDIR(st.st_mode);
        close(fd);
        if (directory) return {};
        return HostOpenRead{ReadStatus::Unreadable, U"not a plain file", {}, {}};
    }
    const FileContent content = contentOfFile(fd, static_cast<uint64_t>(st.st_size));
    return HostOpenRead{ReadStatus::Read, {}, fileIdentityOfStatus(st), ByteSource{fd, {}, content.length, nullptr, content.at}};
}

} // namespace

// Root could be made to disclose any file through another user's link, so it reads through
// none: the walk resolves the links, and a link put in place after it is not opened.
HostOpenRead hostOpenForReading(const HostDirectory& directory, const Text& name)
{
    if (geteuid() != 0) return openForReading(directoryFd(directory), hostNameBytes(name), 0);
    // The walk checks the owner of every link from the root on: the directory's own path.
    std::string path = hostPathIn(directory, name);
    WalkedPath walked;
    const bool followed = walkPath(path, walked);
    if (walked.foreignLink) return HostOpenRead{ReadStatus::Unreadable, foreignLinkWords(path, walked, directory), {}, {}};
    if (followed && !walked.exists) return {};
    return openForReading(AT_FDCWD, followed ? walked.path : path, O_NOFOLLOW);
}

void hostCloseSource(ByteSource& source)
{
    if (source.fd >= 0) close(source.fd);
    source.fd = -1;
}

HostFileRead hostReadFile(const HostDirectory& directory, const Text& name)
{
    HostOpenRead opened = hostOpenForReading(directory, name);
    if (opened.status != ReadStatus::Read) return HostFileRead{opened.status, {}, opened.reason, {}};
    HostFileRead file{ReadStatus::Read, {}, {}, opened.identity};
    if (!readAt(opened.source, 0, static_cast<size_t>(opened.source.size), file.bytes))
        file = unreadable(readErrorReason(errno));
    hostCloseSource(opened.source);
    return file;
}

Text hostForeignLink(const HostDirectory& directory, const Text& name)
{
    const std::string path = hostPathIn(directory, name);
    WalkedPath walked;
    if (walkPath(path, walked) || !walked.foreignLink) return {};
    return foreignLinkWords(path, walked, directory);
}

void hostMakeWritable(const HostDirectory& directory, const Text& name)
{
    WalkedPath file;
    if (!walkPath(hostPathIn(directory, name), file) || !file.exists || !S_ISREG(file.status.st_mode)) return;
    const mode_t mode = file.status.st_mode & 07777;
    if ((mode & S_IWUSR) == 0) chmod(file.path.c_str(), mode | S_IWUSR);
}

HostOpenRead hostOpenForReading(const Text& name) { return hostOpenForReading(HostDirectory{}, name); }
