// Loaded with LD_PRELOAD into a program under test: reads of a file with a given last name
// are slowed as on a slow medium, so a read that is short on the test machine lasts long
// enough to be watched and interrupted.
//
//   SLOW_READS_NAME=DESCRIPT.ION     the last name of the files to slow (this by default)
//   SLOW_READS_MS_PER_MIB=100        a sleep after each read, in proportion to its bytes
//   SLOW_READS_MAX_MS=1500           all the sleeps together stop there (no bound when unset)
//
// read, pread and pread64 are replaced; only system calls are used inside.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>
#include "descriptor_link.hpp"

namespace {

long numberFrom(const char* variable, long otherwise)
{
    const char* text = std::getenv(variable);
    return text && *text ? std::strtol(text, nullptr, 10) : otherwise;
}

bool namesSlowFile(int fd)
{
    char link[32];
    descriptorLink(fd, link);
    char path[4096];
    const long n = syscall(SYS_readlinkat, AT_FDCWD, link, path, sizeof path - 1);
    if (n <= 0) return false;
    path[n] = '\0';
    const char* name = std::getenv("SLOW_READS_NAME");
    if (!name || !*name) name = "DESCRIPT.ION";
    const char* slash = std::strrchr(path, '/');
    return std::strcmp(slash ? slash + 1 : path, name) == 0;
}

long sleptMs = 0;

void slowDown(int fd, long bytes)
{
    if (bytes <= 0) return;
    const int saved = errno;
    if (namesSlowFile(fd)) {
        const long perMib = numberFrom("SLOW_READS_MS_PER_MIB", 0), most = numberFrom("SLOW_READS_MAX_MS", -1);
        long ms = (bytes * perMib + (1 << 20) - 1) >> 20;
        if (most >= 0 && sleptMs + ms > most) ms = most - sleptMs;
        if (ms > 0) {
            sleptMs += ms;
            timespec delay{ms / 1000, (ms % 1000) * 1000000};
            while (syscall(SYS_nanosleep, &delay, &delay) != 0 && errno == EINTR) {
            }
        }
    }
    errno = saved;
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* bytes, size_t count)
{
    const long n = syscall(SYS_read, fd, bytes, count);
    slowDown(fd, n);
    return n;
}

ssize_t pread(int fd, void* bytes, size_t count, off_t offset)
{
    const long n = syscall(SYS_pread64, fd, bytes, count, offset);
    slowDown(fd, n);
    return n;
}

ssize_t pread64(int fd, void* bytes, size_t count, off64_t offset)
{
    const long n = syscall(SYS_pread64, fd, bytes, count, offset);
    slowDown(fd, n);
    return n;
}

}  // extern "C"
