// The save that never leaves a half-written file: temp file, fsync, rename over the old one.
#include "platform/host_files.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MAX_LINK_HOPS = 40;   // the kernel's own limit for one path

struct SaveTarget {
    std::string path;               // the file really written: links followed to their end
    bool exists = false;
    struct stat status {};
};

std::string directoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool readLink(const std::string& path, std::string& target)
{
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) return false;
        if (static_cast<size_t>(n) < buffer.size()) {
            target.assign(buffer.data(), static_cast<size_t>(n));
            return !target.empty();
        }
        buffer.resize(buffer.size() * 2);
    }
}

// A dangling link ends at the path it names, which the save then creates.
bool resolveTarget(std::string path, SaveTarget& target)
{
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
        target.path = path;
        target.exists = lstat(path.c_str(), &target.status) == 0;
        if (!target.exists) return errno == ENOENT;
        if (!S_ISLNK(target.status.st_mode)) return true;
        std::string link;
        if (!readLink(path, link)) return false;
        const std::string dir = directoryOf(path);
        if (link[0] == '/' || dir == ".") path = link;
        else path = (dir == "/" ? dir : dir + "/") + link;
    }
    return false;
}

std::string tempTemplate(const std::string& targetPath)
{
    const std::string dir = directoryOf(targetPath), base = baseOf(targetPath);
    const std::string name = base.size() + 8 <= NAME_MAX ? "." + base + ".XXXXXX" : ".talvo2.XXXXXX";
    return dir == "/" ? dir + name : dir + "/" + name;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// What fopen would have given a new file.
mode_t newFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

void syncDirectory(const std::string& dir)
{
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);   // some file systems refuse this; the rename is done either way
    close(fd);
}

SaveOutcome rewriteInPlace(const std::string& path, std::string_view bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return SaveOutcome::OpenFailed;
    const bool written = ftruncate(fd, 0) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    return written && closed ? SaveOutcome::Saved : SaveOutcome::WriteFailed;
}

void takeOverOwnerAndMode(int fd, const SaveTarget& target)
{
    if (!target.exists) {
        fchmod(fd, newFileMode());
        return;
    }
    // Only root can give a file away; for anyone else this keeps at most the group.
    if (fchown(fd, target.status.st_uid, target.status.st_gid) != 0) {}
    fchmod(fd, (target.status.st_mode & 0777) | S_IWUSR);
}

} // namespace

SaveOutcome hostSaveFile(const Text& name, std::string_view bytes)
{
    SaveTarget target;
    if (!resolveTarget(hostNameBytes(name), target)) return SaveOutcome::OpenFailed;
    if (target.exists && !S_ISREG(target.status.st_mode)) return SaveOutcome::OpenFailed;
    std::string tempPath = tempTemplate(target.path);
    const int fd = mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0)
        return target.exists ? rewriteInPlace(target.path, bytes) : SaveOutcome::OpenFailed;
    takeOverOwnerAndMode(fd, target);
    // Quota and network file systems may report a full disk only at fsync or close.
    const bool written = writeAll(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(tempPath.c_str(), target.path.c_str()) != 0) {
        unlink(tempPath.c_str());
        return SaveOutcome::WriteFailed;
    }
    syncDirectory(directoryOf(target.path));
    return SaveOutcome::Saved;
}
