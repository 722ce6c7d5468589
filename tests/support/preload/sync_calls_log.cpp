// Loaded with LD_PRELOAD into a program under test: every fsync, fdatasync, rename and write
// to a regular file is logged to the file named by SYNC_CALLS_LOG, one line each, then done
// by the system call itself. A test reads the order of writes, flushes and renames from it.
//
//   write /tmp/x/d/.DESCRIPT.ION.a1b2c3
//   fsync /tmp/x/d/.DESCRIPT.ION.a1b2c3
//   rename /tmp/x/d/.DESCRIPT.ION.a1b2c3 /tmp/x/d/DESCRIPT.ION
//   fsync /tmp/x/d
//
// Paths are absolute and free of links (as /proc/self/fd shows them). Only system calls are
// used inside, never the functions it replaces, so nothing here logs itself.
//
// With SYNC_CALLS_TERMINAL set, every write to a terminal is logged too, as "write terminal"
// and the bytes asked to be written ("write terminal 1691"), so a test can count the writes an
// update of the screen takes and tell which bytes went in which.
//
// A file made without a name (O_TMPFILE) is logged as /proc shows it ("<dir>/#1234
// (deleted)"); once linkat names it, its writes and flushes so far are logged again under
// that name, so a test can follow the one file from its first write to its rename.
//
// With SYNC_CALLS_FAIL=fsync every fsync and fdatasync of a regular file is logged and then
// fails with EIO, as on a disk that reports its errors only when flushed; with
// SYNC_CALLS_FAIL=rename every rename fails with EPERM, as on FUSE file systems that take no
// rename over an existing name.
//
// With SYNC_CALLS_DURING_FLUSH set, its text runs through /bin/sh -c (and is waited for) at
// the first flush of a save's temporary file (a name that begins with ".DESCRIPT.ION.", or
// none yet) of each process, in that file's directory, or at every such flush with SYNC_CALLS_DURING_EVERY_FLUSH set
// as well: another program's change while the save waits for the disk.
//
// Steps: every write, fsync, fdatasync and ftruncate of a regular file and every rename and
// linkat is one step, counted from 1. With SYNC_CALLS_KILL_AT=N the process kills itself
// (SIGKILL) just before step N is done; with SYNC_CALLS_STOP_AT=N it stops itself (SIGSTOP)
// there, for the test to signal it and let it go on.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>
#include "descriptor_link.hpp"

// <cstdio> would declare them too; not included, so these are the only declarations.
extern char** environ;

extern "C" {
int rename(const char* from, const char* to) noexcept;
int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept;
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) noexcept;
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) noexcept;
int ftruncate(int fd, off_t length) noexcept;
int ftruncate64(int fd, off64_t length) noexcept;
}

namespace {

constexpr size_t kPathMax = 4096;

struct Path {
    char text[kPathMax] = {};
    size_t length = 0;
};

void append(Path& path, const char* text, size_t length)
{
    length = std::min(length, kPathMax - 1 - path.length);
    std::memcpy(path.text + path.length, text, length);
    path.length += length;
}

// What /proc/self/fd/<fd> names; "?" when it cannot be read.
Path pathOfDescriptor(int fd)
{
    char link[32];
    descriptorLink(fd, link);
    Path path;
    const long n = syscall(SYS_readlinkat, AT_FDCWD, link, path.text, kPathMax - 1);
    if (n <= 0) append(path, "?", 1);
    else path.length = static_cast<size_t>(n);
    return path;
}

// The path opened without following its last component, for a name that still exists.
Path pathOf(int dir, const char* name)
{
    const int fd = static_cast<int>(syscall(SYS_openat, dir, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (fd < 0) {
        Path unknown;
        append(unknown, name, std::strlen(name));
        return unknown;
    }
    const Path path = pathOfDescriptor(fd);
    syscall(SYS_close, fd);
    return path;
}

// For a rename's target, which may not exist yet: its directory's path and its last name.
Path targetPathOf(int dir, const char* name)
{
    const char* slash = std::strrchr(name, '/');
    if (!slash) {
        Path path = pathOf(dir, ".");
        append(path, "/", 1);
        append(path, name, std::strlen(name));
        return path;
    }
    Path parentName;
    append(parentName, name, slash == name ? 1 : static_cast<size_t>(slash - name));
    Path path = pathOf(dir, parentName.text);
    if (path.length != 1) append(path, "/", 1);   // "/" alone needs no second slash
    append(path, slash + 1, std::strlen(slash + 1));
    return path;
}

void logLine(const char* call, const Path& first, const Path* second = nullptr)
{
    const char* logName = std::getenv("SYNC_CALLS_LOG");
    if (!logName || !*logName) return;
    Path line;
    append(line, call, std::strlen(call));
    append(line, " ", 1);
    append(line, first.text, first.length);
    if (second) {
        append(line, " ", 1);
        append(line, second->text, second->length);
    }
    append(line, "\n", 1);
    const int fd =
        static_cast<int>(syscall(SYS_openat, AT_FDCWD, logName, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    if (fd < 0) return;
    (void)syscall(SYS_write, fd, line.text, line.length);   // one write: O_APPEND keeps lines whole
    syscall(SYS_close, fd);
}

long steps = 0;

long numberFrom(const char* variable)
{
    const char* text = std::getenv(variable);
    return text && *text ? std::strtol(text, nullptr, 10) : 0;
}

void step()
{
    ++steps;
    if (steps == numberFrom("SYNC_CALLS_KILL_AT")) syscall(SYS_kill, syscall(SYS_getpid), SIGKILL);
    if (steps == numberFrom("SYNC_CALLS_STOP_AT")) syscall(SYS_kill, syscall(SYS_getpid), SIGSTOP);
}

// The calls logged for an unnamed file, kept for the name linkat gives it.
struct Unnamed {
    Path path;
    char calls[256] = {};   // 'w' write, 's' fsync, 'd' fdatasync
    size_t count = 0;
};
constexpr int kUnnamedFds = 64;
Unnamed unnamed[kUnnamedFds];

bool isUnnamed(const Path& path)
{
    static constexpr char kDeleted[] = " (deleted)";
    const size_t tail = sizeof kDeleted - 1;
    const char* slash = static_cast<const char*>(memrchr(path.text, '/', path.length));
    return slash && slash[1] == '#' && path.length > tail &&
           std::memcmp(path.text + path.length - tail, kDeleted, tail) == 0;
}

void keepForName(int fd, const Path& path, char call)
{
    if (fd < 0 || fd >= kUnnamedFds || !isUnnamed(path)) return;
    Unnamed& u = unnamed[fd];
    if (u.path.length != path.length || std::memcmp(u.path.text, path.text, path.length) != 0) {
        u.path = path;
        u.count = 0;
    }
    if (u.count < sizeof u.calls) u.calls[u.count++] = call;
}

void logUnderName(int fd, const Path& name)
{
    if (fd < 0 || fd >= kUnnamedFds) return;
    Unnamed& u = unnamed[fd];
    for (size_t i = 0; i < u.count; ++i)
        logLine(u.calls[i] == 'w' ? "write" : u.calls[i] == 's' ? "fsync" : "fdatasync", name);
    u.count = 0;
    u.path.length = 0;
}

// The descriptor a linkat names: AT_EMPTY_PATH's, or the one of a /proc/self/fd/N path.
int linkedDescriptor(int fromDir, const char* from, int flags)
{
    if ((flags & AT_EMPTY_PATH) && from[0] == '\0') return fromDir;
    static constexpr char kProc[] = "/proc/self/fd/";
    if (std::strncmp(from, kProc, sizeof kProc - 1) != 0) return -1;
    int fd = 0;
    for (const char* c = from + sizeof kProc - 1; *c; ++c) {
        if (*c < '0' || *c > '9') return -1;
        fd = fd * 10 + (*c - '0');
    }
    return fd;
}

bool isRegularFile(int fd)
{
    struct stat st {};
    return syscall(SYS_fstat, fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool isTerminal(int fd)
{
    termios modes {};
    return syscall(SYS_ioctl, fd, TCGETS, &modes) == 0;
}

void appendNumber(Path& path, size_t n)
{
    char digits[24];
    size_t length = 0;
    do {
        digits[sizeof digits - 1 - length++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    append(path, digits + sizeof digits - length, length);
}

void logWrite(int fd, size_t count)
{
    const int saved = errno;
    if (isRegularFile(fd)) {
        const Path path = pathOfDescriptor(fd);
        logLine("write", path);
        keepForName(fd, path, 'w');
        step();
    }
    else if (std::getenv("SYNC_CALLS_TERMINAL") && isTerminal(fd)) {
        Path terminal;
        append(terminal, "terminal ", 9);
        appendNumber(terminal, count);
        logLine("write", terminal);
    }
    errno = saved;
}

bool failing(const char* call)
{
    const char* fail = std::getenv("SYNC_CALLS_FAIL");
    return fail && std::strcmp(fail, call) == 0;
}

// The rename is logged before it is done: afterwards the old name is gone.
int loggedRename(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    const int saved = errno;
    const Path source = pathOf(fromDir, from), target = targetPathOf(toDir, to);
    logLine("rename", source, &target);
    step();
    if (failing("rename")) {
        errno = EPERM;
        return -1;
    }
    errno = saved;
    return static_cast<int>(syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

bool flushFails(int fd) { return failing("fsync") && isRegularFile(fd); }

int loggedTruncate(int fd, off64_t length)
{
    const int saved = errno;
    if (isRegularFile(fd)) {
        logLine("ftruncate", pathOfDescriptor(fd));
        step();
    }
    errno = saved;
    return static_cast<int>(syscall(SYS_ftruncate, fd, length));
}

bool isSaveTemporary(const Path& path)
{
    constexpr char kPrefix[] = "/.DESCRIPT.ION.";
    const char* name = std::strrchr(path.text, '/');
    return isUnnamed(path) || (name && std::strncmp(name, kPrefix, sizeof kPrefix - 1) == 0);
}

void runDuringFlush(const Path& path)
{
    static bool ran = false;
    const char* command = std::getenv("SYNC_CALLS_DURING_FLUSH");
    if ((ran && !std::getenv("SYNC_CALLS_DURING_EVERY_FLUSH")) || !command || !*command || !isSaveTemporary(path))
        return;
    ran = true;
    char shell[] = "/bin/sh", dashC[] = "-c";
    char* argv[] = {shell, dashC, const_cast<char*>(command), nullptr};
    // In the directory of the file saved, wherever the saving process's working directory is.
    char directory[sizeof path.text];
    std::strcpy(directory, path.text);
    if (char* slash = std::strrchr(directory, '/')) *(slash == directory ? slash + 1 : slash) = '\0';
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (directory[0] == '/') posix_spawn_file_actions_addchdir_np(&actions, directory);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, shell, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
}

// -1 with EIO when flushes are to fail, else the system call's own result.
int loggedFlush(const char* call, long number, int fd)
{
    const int saved = errno;
    const Path path = pathOfDescriptor(fd);
    logLine(call, path);
    runDuringFlush(path);
    keepForName(fd, path, number == SYS_fsync ? 's' : 'd');
    if (isRegularFile(fd)) step();
    if (flushFails(fd)) {
        errno = EIO;
        return -1;
    }
    errno = saved;
    return static_cast<int>(syscall(number, fd));
}

}  // namespace

extern "C" {

int fsync(int fd) { return loggedFlush("fsync", SYS_fsync, fd); }

int fdatasync(int fd) { return loggedFlush("fdatasync", SYS_fdatasync, fd); }

int rename(const char* from, const char* to) noexcept { return loggedRename(AT_FDCWD, from, AT_FDCWD, to, 0); }

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept
{
    return loggedRename(fromDir, from, toDir, to, 0);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) noexcept
{
    return loggedRename(fromDir, from, toDir, to, flags);
}

int ftruncate(int fd, off_t length) noexcept { return loggedTruncate(fd, length); }

int ftruncate64(int fd, off64_t length) noexcept { return loggedTruncate(fd, length); }

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) noexcept
{
    step();
    const int result = static_cast<int>(syscall(SYS_linkat, fromDir, from, toDir, to, flags));
    const int saved = errno;
    const int fd = linkedDescriptor(fromDir, from, flags);
    if (result == 0 && fd >= 0) logUnderName(fd, targetPathOf(toDir, to));
    errno = saved;
    return result;
}

ssize_t write(int fd, const void* bytes, size_t count)
{
    logWrite(fd, count);
    return syscall(SYS_write, fd, bytes, count);
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset)
{
    logWrite(fd, count);
    return syscall(SYS_pwrite64, fd, bytes, count, offset);
}

ssize_t pwrite64(int fd, const void* bytes, size_t count, off64_t offset)
{
    logWrite(fd, count);
    return syscall(SYS_pwrite64, fd, bytes, count, offset);
}

}  // extern "C"
