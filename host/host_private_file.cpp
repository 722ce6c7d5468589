#include "host/host_private_file.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "host/host_file_writing.hpp"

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

} // namespace

// The check before the rename is not what keeps a planted link out: rename replaces a name
// and never writes through it, and a sticky directory refuses to replace another's entry.
PrivateFileOutcome hostWritePrivateFile(const std::string& path, std::string_view bytes)
{
    const PrivateFileOutcome existing = replaceable(path);
    if (existing != PrivateFileOutcome::Written) return existing;
    std::string temporary = temporaryTemplateBeside(path);
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);   // O_CREAT | O_EXCL, mode 0600
    if (fd < 0) return PrivateFileOutcome::Failed;
    const bool written = writeAllFromStart(fd, bytes) && fsync(fd) == 0;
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
