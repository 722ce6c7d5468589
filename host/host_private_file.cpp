#include "host/host_private_file.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Absent, or a regular file of ours: Written stands for "may be replaced".
PrivateFileOutcome replaceable(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return PrivateFileOutcome::Written;
    if (S_ISLNK(st.st_mode)) return PrivateFileOutcome::RefusedLink;
    if (!S_ISREG(st.st_mode)) return PrivateFileOutcome::RefusedNotRegular;
    if (st.st_uid != geteuid()) return PrivateFileOutcome::RefusedOtherOwner;
    return PrivateFileOutcome::Written;
}

// "dir/.name.XXXXXX" beside the path, or a short fixed stem when the name is too long for it.
std::string temporaryTemplate(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return directory + (name.size() + 8 <= NAME_MAX ? "." + name : ".talvo2") + ".XXXXXX";
}

bool writeWhole(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += static_cast<size_t>(n);
        else if (n == 0 || errno != EINTR) return false;
    }
    return fsync(fd) == 0;
}

} // namespace

// The check before the rename is not what keeps a planted link out: rename replaces a name
// and never writes through it, and a sticky directory refuses to replace another's entry.
PrivateFileOutcome hostWritePrivateFile(const std::string& path, std::string_view bytes)
{
    const PrivateFileOutcome existing = replaceable(path);
    if (existing != PrivateFileOutcome::Written) return existing;
    std::string temporary = temporaryTemplate(path);
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);   // O_CREAT | O_EXCL, mode 0600
    if (fd < 0) return PrivateFileOutcome::Failed;
    const bool written = writeWhole(fd, bytes);
    const bool closed = close(fd) == 0;
    if (written && closed && rename(temporary.c_str(), path.c_str()) == 0) return PrivateFileOutcome::Written;
    unlink(temporary.c_str());
    return PrivateFileOutcome::Failed;
}

// O_NONBLOCK: a FIFO planted under the name must not stall the start.
std::optional<std::string> hostReadPrivateFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> content;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) {
        content.emplace(static_cast<size_t>(st.st_size), '\0');
        // A parked file is small: one read takes it whole, or it changed under us.
        if (pread(fd, content->data(), content->size(), 0) != static_cast<ssize_t>(content->size()))
            content.reset();
    }
    close(fd);
    return content;
}

bool hostRemovePrivateFile(const std::string& path)
{
    return unlink(path.c_str()) == 0;
}
