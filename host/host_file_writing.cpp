/*
 * Splits paths at their last slash and writes whole buffers at a fixed position, without using the
 * descriptor's own offset.
 */
#include "host/host_file_writing.hpp"

#include <cerrno>
#include <climits>
#include <unistd.h>

std::string temporaryTemplateBeside(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The 8 is the leading dot and the seven characters of ".XXXXXX". With a NAME_MAX of 255, a
    // name of 247 bytes still fits, and one of 248 takes the fixed name.
    return directory + (name.size() + 8 <= NAME_MAX ? "." + name : ".talvo2") + ".XXXXXX";
}

bool writeAllAt(int fd, std::string_view bytes, uint64_t at)
{
    while (!bytes.empty()) {
        const ssize_t n = pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        // A partial write continues with the remainder, but no progress at all ends the loop as a
        // failure.
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
        at += static_cast<uint64_t>(n);
    }
    return true;
}

bool writeAllFromStart(int fd, std::string_view bytes) { return writeAllAt(fd, bytes, 0); }

std::string directoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
