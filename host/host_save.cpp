// The save that never leaves a half-written file: a new file, flushed, renamed over the old one.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "host/host_directory.hpp"
#include "host/host_file_writing.hpp"
#include "host/host_file_attributes.hpp"
#include "host/host_file_stream.hpp"
#include "host/host_in_place_save.hpp"
#include "host/host_link_walk.hpp"
#include "host/host_paths.hpp"
#include "host/host_save.hpp"
#include "host/host_temp_file.hpp"

namespace {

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

void giveAttributes(int fd, const WalkedPath& target)
{
    if (target.exists) copyFileAttributes(target.path, target.status, fd);
    else fchmod(fd, newFileMode());
}

// Answers of file systems (FUSE ones among them) that take no rename over an existing name.
bool renameRefused(int error)
{
    return error == EPERM || error == EXDEV || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS ||
           error == EBUSY;
}

bool lastLookPasses(const SaveChecks& checks) { return !checks.lastLook || checks.lastLook(); }

// The content goes to memory for the rewrite in place, whose cap bounds that memory.
SaveOutcome saveInPlace(const WalkedPath& target, const ContentWriter& produce, SaveChecks& checks)
{
    if (!target.exists) return SaveOutcome::OpenFailed;
    if (static_cast<uint64_t>(target.status.st_size) > kMaxInPlaceBytes) return SaveOutcome::WriteFailed;
    ContentDigest digest = startDigest();
    std::string bytes;
    ByteSink sink = memorySink(bytes);
    sink.digest = &digest;
    if (!produce(sink) || !lastLookPasses(checks)) return SaveOutcome::OpenFailed;
    checks.checksum = digestChecksum(digest);
    return rewriteInPlace(target.path, bytes, checks.written);
}

// The written new file's bytes, rewritten into the old file where its rename was refused.
SaveOutcome renameInPlace(TempFile& temp, const WalkedPath& target, FileIdentity& written)
{
    std::string bytes;
    const int fd = open(temp.path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    const bool read = fd >= 0 && fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) <= kMaxInPlaceBytes &&
                      readAt(ByteSource{fd, {}, static_cast<uint64_t>(st.st_size)}, 0,
                             static_cast<size_t>(st.st_size), bytes);
    if (fd >= 0) close(fd);
    discardTempFile(temp);
    return read ? rewriteInPlace(target.path, bytes, written) : SaveOutcome::WriteFailed;
}

// The flushed new file takes the old one's name, or where the rename is refused, its bytes
// go into the old file in place.
SaveOutcome renameOver(TempFile& temp, const WalkedPath& target, SaveChecks& checks, const ContentDigest& digest)
{
    checks.checksum = digestChecksum(digest);
    if (rename(temp.path.c_str(), target.path.c_str()) != 0) {
        if (target.exists && renameRefused(errno)) return renameInPlace(temp, target, checks.written);
        discardTempFile(temp);
        return SaveOutcome::WriteFailed;
    }
    tempFileRenamed(temp);
    syncDirectory(directoryOf(target.path));
    return SaveOutcome::Saved;
}

// A file with several links stays one file; one the user cannot write is replaced, as editors
// do, and its links part.
bool keepsItsLinks(const WalkedPath& target)
{
    return target.exists && target.status.st_nlink > 1 &&
           faccessat(AT_FDCWD, target.path.c_str(), R_OK | W_OK, AT_EACCESS) == 0;
}

// Into a new file beside the old one, renamed over it; in place where the directory takes no
// new file or no rename, and for a file with several links.
SaveOutcome saveProduced(const std::string& path, const ContentWriter& produce, SaveChecks& checks)
{
    WalkedPath target;
    if (!walkPath(path, target)) return SaveOutcome::OpenFailed;
    if (target.exists && !S_ISREG(target.status.st_mode)) return SaveOutcome::OpenFailed;
    TempFile temp = keepsItsLinks(target) ? TempFile{} : openTempBeside(target.path);
    if (temp.fd < 0) return saveInPlace(target, produce, checks);
    giveAttributes(temp.fd, target);
    ContentDigest digest = startDigest();
    ByteSink sink = fileSink(temp.fd);
    sink.digest = &digest;
    const bool produced = produce(sink);
    // Quota and network file systems may report a full disk only at fsync or close.
    const bool written = produced && sinkFinish(sink) && fsync(temp.fd) == 0;
    // The file as written: a look by name after the rename could see another program's.
    if (struct stat st {}; written && fstat(temp.fd, &st) == 0) checks.written = fileIdentityOfStatus(st);
    const bool looked = written && lastLookPasses(checks);
    const bool named = looked && nameTempFile(temp, target.path);
    const bool closed = close(temp.fd) == 0;
    temp.fd = -1;
    if (!named || !closed) {
        discardTempFile(temp);
        // Given up by the producer or by the last look, the save replaced nothing.
        const bool givenUp = !produced || (written && !looked);
        return givenUp ? SaveOutcome::OpenFailed : SaveOutcome::WriteFailed;
    }
    return renameOver(temp, target, checks, digest);
}

} // namespace

SaveOutcome hostSaveFile(const Text& name, std::string_view bytes)
{
    SaveChecks none;
    return saveProduced(hostNameBytes(name), [bytes](ByteSink& sink) {
        sinkWrite(sink, bytes);
        return true;
    }, none);
}

SaveOutcome hostSaveStreamed(const Text& name, const ContentWriter& produce, SaveChecks* checks)
{
    return hostSaveStreamed(HostDirectory{}, name, produce, checks);
}

// The walk checks the owner of every link from the root on: the directory's own path.
SaveOutcome hostSaveStreamed(const HostDirectory& directory, const Text& name, const ContentWriter& produce,
                             SaveChecks* checks)
{
    SaveChecks none;
    return saveProduced(hostPathIn(directory, name), produce, checks ? *checks : none);
}
