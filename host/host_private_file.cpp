/*
 * Reads, replaces, moves aside and removes small files of the effective user, and opens
 * directories that are to be closed to others. The path functions open the parent directory first
 * and then work on a bare name relative to that descriptor, so check, write and rename concern the
 * same directory even if its path changes meanwhile. A write goes to a new temporary file beside
 * the target, is flushed and is then renamed over it, so a reader finds the old bytes or the new
 * ones.
 */
#include "host/host_private_file.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include "host/host_file_writing.hpp"

namespace {

// Absent, or a regular file of ours: Written stands for "may be replaced".
PrivateFileOutcome replaceable(int directory, const std::string& name)
{
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW looks at the name itself; without it a link to one of the user's own
    // files would pass as a regular file.
    if (fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return PrivateFileOutcome::Written;
    if (S_ISLNK(st.st_mode)) return PrivateFileOutcome::RefusedLink;
    if (!S_ISREG(st.st_mode)) return PrivateFileOutcome::RefusedNotRegular;
    if (st.st_uid != geteuid()) return PrivateFileOutcome::RefusedOtherOwner;
    return PrivateFileOutcome::Written;
}

std::string randomSuffix()
{
    static std::mt19937_64 generator{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(6, 'x');
    // sizeof counts the terminating zero, so one is taken off: 36 characters, which make 36^6,
    // about 2.2 billion, suffixes.
    for (char& c : suffix) c = letters[generator() % (sizeof letters - 1)];
    return suffix;
}

// A name in directory that nothing else has: O_CREAT | O_EXCL, mode 0600.
int createUnique(int directory, const std::string& stem, std::string& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + randomSuffix();
        const int fd = openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Just a name already in use is worth another try; an error such as a missing write
        // permission would come back each time.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

std::string stemBeside(const std::string& name, const char* tail)
{
    // The 6 is the length of randomSuffix and must change with it. With the tail ".aside-" and a
    // NAME_MAX of 255, room is 255 - 6 - 7 = 242 bytes of the name.
    const size_t room = NAME_MAX - 6 - std::char_traits<char>::length(tail);
    return name.substr(0, room) + tail;
}

PrivateFileOutcome writeNewFileAt(int directory, const std::string& name, std::string_view bytes)
{
    std::string temporary;
    const int fd = createUnique(directory, "." + stemBeside(name, "."), temporary);
    if (fd < 0) return PrivateFileOutcome::Failed;
    // Flushed before the rename: otherwise a crash could leave the final name on a file whose
    // bytes never reached the disk.
    const bool written = writeAllFromStart(fd, bytes) && fsync(fd) == 0;
    // Closed whatever the write gave, and the result counts, since some file systems report a
    // failed write only at close.
    const bool closed = close(fd) == 0;
    if (written && closed && renameat(directory, temporary.c_str(), directory, name.c_str()) == 0)
        return PrivateFileOutcome::Written;
    unlinkat(directory, temporary.c_str(), 0);
    return PrivateFileOutcome::Failed;
}

// The directory part of a path, opened a piece at a time when the whole is too long for one call.
int openParentOf(const std::string& path, std::string& name)
{
    const size_t slash = path.find_last_of('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (slash == std::string::npos) return open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string rest = slash == 0 ? "/" : path.substr(0, slash);
    int fd = open(rest[0] == '/' ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t start = rest[0] == '/' ? 1 : 0; fd >= 0 && start < rest.size();) {
        // A piece ends at the last slash no further than PATH_MAX / 2 from its start: with a
        // PATH_MAX of 4096, a rest of 5000 bytes is opened in pieces of at most 2048, each
        // relative to the one before. A shorter rest goes in one call.
        size_t end = rest.size() - start < PATH_MAX / 2 ? rest.size() : rest.rfind('/', start + PATH_MAX / 2);
        if (end == std::string::npos || end <= start) end = rest.size();
        const int next = openat(fd, rest.substr(start, end - start).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
        start = end + 1;
    }
    return fd;
}

} // namespace

// The check before the rename is not what keeps a planted link out: rename replaces a name
// and never writes through it, and a sticky directory refuses to replace another's entry.
PrivateFileOutcome hostWritePrivateFile(const std::string& path, std::string_view bytes)
{
    std::string name;
    const int directory = openParentOf(path, name);
    if (directory < 0) return PrivateFileOutcome::Failed;
    PrivateFileOutcome outcome = replaceable(directory, name);
    if (outcome == PrivateFileOutcome::Written) outcome = writeNewFileAt(directory, name, bytes);
    close(directory);
    return outcome;
}

PrivateFileOutcome hostWritePrivateFileAt(int directory, const std::string& name, std::string_view bytes)
{
    // What may not be replaced does not fail the write here, unlike in hostWritePrivateFile: it is
    // renamed aside, and the new file takes the name.
    if (replaceable(directory, name) != PrivateFileOutcome::Written && !hostMoveAsideAt(directory, name))
        return PrivateFileOutcome::Failed;
    return writeNewFileAt(directory, name, bytes);
}

bool hostMoveAsideAt(int directory, const std::string& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string aside = stemBeside(name, ".aside-") + randomSuffix();
        // RENAME_NOREPLACE fails with EEXIST when the new name is taken, so something put aside
        // earlier is not overwritten. A link is itself renamed, its target untouched.
        if (renameat2(directory, name.c_str(), directory, aside.c_str(), RENAME_NOREPLACE) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

// O_NONBLOCK: a FIFO planted under the name must not stall the start.
PrivateFileContent hostReadPrivateFileAt(int directory, const std::string& name)
{
    PrivateFileContent content;
    const int fd = openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return content;
    struct stat st {};
    // Asked of the open descriptor, not of the name, so the answers hold for the very file that is
    // read below.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) {
        content.size = static_cast<uint64_t>(st.st_size);
        // For a file over the limit the size is still reported, but no bytes are read.
        content.status = content.size > kMaxPrivateFileBytes ? PrivateRead::TooLarge : PrivateRead::Read;
    }
    if (content.status == PrivateRead::Read) {
        content.bytes.resize(static_cast<size_t>(content.size));
        // A parked file is small: one read takes it whole, or it changed under us.
        if (pread(fd, content.bytes.data(), content.bytes.size(), 0) != static_cast<ssize_t>(content.size))
            content = {};
    }
    close(fd);
    return content;
}

std::optional<std::string> hostReadPrivateFile(const std::string& path)
{
    std::string name;
    const int directory = openParentOf(path, name);
    if (directory < 0) return std::nullopt;
    PrivateFileContent content = hostReadPrivateFileAt(directory, name);
    close(directory);
    if (content.status != PrivateRead::Read) return std::nullopt;
    // A plain return would copy bytes, as it is a member and not a local. An empty file gives an
    // empty string, not nullopt.
    return std::move(content.bytes);
}

bool hostRemovePrivateFile(const std::string& path)
{
    std::string name;
    const int directory = openParentOf(path, name);
    if (directory < 0) return false;
    // Removes the name itself, so a link goes and its target stays; with flags 0 a directory is
    // refused.
    const bool removed = unlinkat(directory, name.c_str(), 0) == 0;
    close(directory);
    return removed;
}

int hostOpenPrivateDirectoryAt(int parent, const std::string& name, bool create, std::string& refusal)
{
    // The result is ignored: for a directory already there mkdirat fails with EEXIST, and the open
    // and the checks below decide.
    if (create) mkdirat(parent, name.c_str(), 0700);
    const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) {
        const bool there = fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        // The text is set just when something has the name; -1 with refusal untouched means that
        // nothing was found there.
        if (there) refusal = S_ISLNK(st.st_mode) ? "it is a symbolic link" : "it is not a directory";
        return -1;
    }
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid()) {
        refusal = "it belongs to another user";
        close(fd);
        return -1;
    }
    // The mask covers the bits of group and others, set-id and sticky: 0750 & 07077 is 0050, so
    // the mode is reset to 0700, while 0700 gives 0 and is left alone.
    if ((st.st_mode & 07077) != 0 && fchmod(fd, 0700) != 0) {
        refusal = "its access cannot be made private";
        close(fd);
        return -1;
    }
    // The caller owns this descriptor and must close it.
    return fd;
}
