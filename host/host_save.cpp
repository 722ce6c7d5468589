// The save that never leaves a half-written file: temp file, fsync, rename over the old one.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "host/host_file_stream.hpp"
#include "host/host_file_writing.hpp"
#include "host/host_files.hpp"
#include "host/host_link_walk.hpp"

namespace {

// The in-place rewrite keeps the old content in memory; beyond this it is not risked.
constexpr off_t MAX_IN_PLACE_BYTES = off_t(64) << 20;

std::string directoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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

bool readWhole(int fd, off_t size, std::string& out)
{
    out.resize(static_cast<size_t>(size));
    for (size_t done = 0; done < out.size();) {
        const ssize_t n = pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool replaceContent(int fd, std::string_view bytes)
{
    return writeAllFromStart(fd, bytes) && ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0;
}

// Without the reservation a write could stop half way, and on file systems that allocate
// anew even for overwrites (copy-on-write, compressed) putting the old bytes back could
// fail too: where nothing reserves the space (EOPNOTSUPP) the rewrite is refused as well.
bool reserveSpace(int fd, off_t oldSize, size_t newSize)
{
    const off_t room = std::max(oldSize, static_cast<off_t>(newSize));
    if (room == 0 || posix_fallocate(fd, 0, room) == 0) return true;
    struct stat st {};
    // An emulated reservation may have grown the file with zeros before it failed.
    if (fstat(fd, &st) == 0 && st.st_size != oldSize) (void)!ftruncate(fd, oldSize);
    return false;
}

// The old content stays in memory, so a write that fails after all can be undone.
SaveOutcome rewriteOpenFile(int fd, std::string_view bytes)
{
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return SaveOutcome::OpenFailed;
    std::string old;
    if (st.st_size > MAX_IN_PLACE_BYTES || !readWhole(fd, st.st_size, old)) return SaveOutcome::WriteFailed;
    if (!reserveSpace(fd, st.st_size, bytes.size())) return SaveOutcome::WriteFailed;
    if (replaceContent(fd, bytes)) return SaveOutcome::Saved;
    replaceContent(fd, old);
    return SaveOutcome::WriteFailed;
}

// O_RDWR: the old bytes must be readable to be put back. Once fsync has succeeded the new
// bytes are on disk, and after close nothing could be undone, so close decides nothing.
SaveOutcome rewriteInPlace(const std::string& path, std::string_view bytes, FileIdentity& written)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return SaveOutcome::OpenFailed;
    const SaveOutcome outcome = rewriteOpenFile(fd, bytes);
    if (struct stat st {}; outcome == SaveOutcome::Saved && fstat(fd, &st) == 0) written = fileIdentityOfStatus(st);
    close(fd);
    return outcome;
}

void takeOverOwnerAndMode(int fd, const WalkedPath& target)
{
    if (!target.exists) {
        fchmod(fd, newFileMode());
        return;
    }
    // Only root can give a file away; for anyone else this keeps at most the group.
    if (fchown(fd, target.status.st_uid, target.status.st_gid) != 0) {}
    fchmod(fd, (target.status.st_mode & 0777) | S_IWUSR);
}

bool lastLookPasses(const SaveChecks& checks) { return !checks.lastLook || checks.lastLook(); }

// Into the temporary file, or where the directory refuses one, into memory for the rewrite
// in place (whose cap bounds that memory).
SaveOutcome saveProduced(const Text& name, const ContentWriter& produce, SaveChecks& checks)
{
    WalkedPath target;
    if (!walkPath(hostNameBytes(name), target)) return SaveOutcome::OpenFailed;
    if (target.exists && !S_ISREG(target.status.st_mode)) return SaveOutcome::OpenFailed;
    ContentDigest digest = startDigest();
    std::string tempPath = temporaryTemplateBeside(target.path);
    const int fd = mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0) {
        if (!target.exists) return SaveOutcome::OpenFailed;
        if (target.status.st_size > MAX_IN_PLACE_BYTES) return SaveOutcome::WriteFailed;
        std::string bytes;
        ByteSink sink = memorySink(bytes);
        sink.digest = &digest;
        if (!produce(sink) || !lastLookPasses(checks)) return SaveOutcome::OpenFailed;
        checks.checksum = digestChecksum(digest);
        return rewriteInPlace(target.path, bytes, checks.written);
    }
    takeOverOwnerAndMode(fd, target);
    ByteSink sink = fileSink(fd);
    sink.digest = &digest;
    const bool produced = produce(sink);
    // Quota and network file systems may report a full disk only at fsync or close.
    const bool written = produced && sinkFinish(sink) && fsync(fd) == 0;
    // The file as written: a look by name after the rename could see another program's.
    if (struct stat st {}; written && fstat(fd, &st) == 0) checks.written = fileIdentityOfStatus(st);
    const bool closed = close(fd) == 0;
    const bool flushed = written && closed;
    const bool looked = flushed && lastLookPasses(checks);
    if (!looked || rename(tempPath.c_str(), target.path.c_str()) != 0) {
        unlink(tempPath.c_str());
        // Given up by the producer or by the last look, the save replaced nothing.
        const bool givenUp = !produced || (flushed && !looked);
        return givenUp ? SaveOutcome::OpenFailed : SaveOutcome::WriteFailed;
    }
    checks.checksum = digestChecksum(digest);
    syncDirectory(directoryOf(target.path));
    return SaveOutcome::Saved;
}

} // namespace

SaveOutcome hostSaveFile(const Text& name, std::string_view bytes)
{
    SaveChecks none;
    return saveProduced(name, [bytes](ByteSink& sink) {
        sinkWrite(sink, bytes);
        return true;
    }, none);
}

SaveOutcome hostSaveStreamed(const Text& name, const ContentWriter& produce, SaveChecks* checks)
{
    SaveChecks none;
    return saveProduced(name, produce, checks ? *checks : none);
}
