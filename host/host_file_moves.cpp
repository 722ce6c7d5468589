/*
 * Wraps rename, copy and removal, with the checks made around them, so that a failure comes back
 * as the system's words and success as an empty string. The std::filesystem calls take an
 * error_code, so file system errors do not throw. A link given as the path to copy or remove is
 * handled as itself, not as its target. The hold and release of signals share one set and are
 * meant to enclose a sequence of such steps.
 */
#include "host/host_file_moves.hpp"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string reasonOf(const std::error_code& error)
{
    return error ? std::strerror(error.value()) : std::string();
}

sigset_t endingSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, signal);
    return set;
}

}  // namespace

PathKind hostPathKind(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return PathKind::None;
    return S_ISDIR(st.st_mode) ? PathKind::Directory : PathKind::File;
}

bool hostSameFile(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    // Two hard links to one inode count as the same file; a symbolic link and its target do not,
    // since lstat looks at the link.
    return lstat(a.c_str(), &sa) == 0 && lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::string hostRenamePath(const std::string& from, const std::string& to, bool& crossDevice)
{
    crossDevice = false;
    if (std::rename(from.c_str(), to.c_str()) == 0) return {};
    // EXDEV is told apart from other failures because a copy followed by a removal can still do
    // the move.
    crossDevice = errno == EXDEV;
    return std::strerror(errno);
}

std::string hostCopyPath(const std::string& from, const std::string& to, bool recursive, bool keepTimes)
{
    std::error_code error;
    const fs::path source(from), target(to);
    if (fs::is_symlink(fs::symlink_status(source, error))) {
        // copy_symlink does not replace an existing name, so the target goes first. If nothing was
        // there, that is no failure: the next call sets error anew.
        fs::remove(target, error);
        fs::copy_symlink(source, target, error);
        return reasonOf(error);
    }
    if (fs::is_directory(fs::status(source, error))) {
        if (!recursive) return "Is a directory";
        fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks |
                                     fs::copy_options::overwrite_existing, error);
    } else {
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
    }
    if (error) return reasonOf(error);
    if (keepTimes) {
        // Done after the copy, because writing the bytes would move the target's time again.
        const fs::file_time_type when = fs::last_write_time(source, error);
        if (!error) fs::last_write_time(target, when, error);
        fs::permissions(target, fs::status(source, error).permissions(), error);
    }
    return {};
}

std::string hostRemovePath(const std::string& path, bool recursive)
{
    std::error_code error;
    const fs::path target(path);
    // symlink_status keeps a link to a directory out of this branch: the link is removed and the
    // tree behind it stays.
    if (fs::is_directory(fs::symlink_status(target, error))) {
        if (!recursive) return "Is a directory";
        fs::remove_all(target, error);
    } else if (!fs::remove(target, error) && !error) {
        return "No such file or directory";
    }
    return reasonOf(error);
}

void hostHoldEndingSignals()
{
    const sigset_t set = endingSignals();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

void hostReleaseEndingSignals()
{
    // A signal that arrived during the hold is still pending and is delivered once unblocked.
    const sigset_t set = endingSignals();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

std::string hostCreateRefusal(const std::string& directory)
{
    return access(directory.c_str(), W_OK | X_OK) == 0 ? std::string() : std::strerror(errno);
}

bool hostPathWithin(const std::string& path, const std::string& directory)
{
    std::error_code error;
    const fs::path inner = fs::weakly_canonical(path, error), outer = fs::weakly_canonical(directory, error);
    if (error) return false;
    // Whole path components are compared, not characters: /a/b/c is within /a/b, while /a/bc stops
    // at the component bc and is not.
    auto [end, unused] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return end == outer.end();
}
