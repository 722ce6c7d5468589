// Loaded with LD_PRELOAD into a program under test: every file it opens and every directory
// it lists is logged to the file named by OPEN_CALLS_LOG, one line each, so a test can count
// how often a file is read.
//
//   open /tmp/x/d/DESCRIPT.ION
//   list /tmp/x/d
//
// Paths are absolute and free of links (as /proc/self/fd shows them). The opens are done by
// the system call itself; listing goes on to the C library's opendir and fdopendir.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include "descriptor_link.hpp"

namespace {

constexpr size_t kLineMax = 4200;

void logDescriptor(const char* call, int fd)
{
    const char* logName = std::getenv("OPEN_CALLS_LOG");
    if (fd < 0 || !logName || !*logName) return;
    const int saved = errno;
    char line[kLineMax];
    size_t length = std::strlen(call);
    std::memcpy(line, call, length);
    line[length++] = ' ';
    char link[32];
    descriptorLink(fd, link);
    const long n = syscall(SYS_readlinkat, AT_FDCWD, link, line + length, kLineMax - length - 1);
    length += n > 0 ? static_cast<size_t>(n) : 0;
    line[length++] = '\n';
    const int log =
        static_cast<int>(syscall(SYS_openat, AT_FDCWD, logName, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    if (log >= 0) {
        (void)syscall(SYS_write, log, line, length);   // one write: O_APPEND keeps lines whole
        syscall(SYS_close, log);
    }
    errno = saved;
}

int openLogged(int dir, const char* path, int flags, mode_t mode)
{
    const int fd = static_cast<int>(syscall(SYS_openat, dir, path, flags, mode));
    logDescriptor("open", fd);
    return fd;
}

mode_t modeOf(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openLogged(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openLogged(AT_FDCWD, path, flags | O_LARGEFILE, mode);
}

int openat(int dir, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openLogged(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openLogged(dir, path, flags | O_LARGEFILE, mode);
}

int __open_2(const char* path, int flags) { return openLogged(AT_FDCWD, path, flags, 0); }
int __open64_2(const char* path, int flags) { return openLogged(AT_FDCWD, path, flags | O_LARGEFILE, 0); }

DIR* opendir(const char* path)
{
    static const auto real = reinterpret_cast<DIR* (*)(const char*)>(dlsym(RTLD_NEXT, "opendir"));
    DIR* dir = real(path);
    if (dir) logDescriptor("list", dirfd(dir));
    return dir;
}

DIR* fdopendir(int fd)
{
    static const auto real = reinterpret_cast<DIR* (*)(int)>(dlsym(RTLD_NEXT, "fdopendir"));
    DIR* dir = real(fd);
    if (dir) logDescriptor("list", fd);
    return dir;
}

}  // extern "C"
