/*
 * Builds the file trees for the scale figures under one temporary root: two directories with very
 * many entries, one whose 4 GiB description file is mostly a hole, and a configuration home.
 * makeEntries must run before the description writers, as it makes the directory they write into.
 * Steps report failure through bool, and the first failure ends the chain; the root is then
 * removed and an empty LargeDirectories returned.
 */
#include "bench/large_directories.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include "bench/bench_directories.hpp"
#include "bench/temporary_roots.hpp"

namespace fs = std::filesystem;

namespace {

// The bench directory's name shapes and directories, numbered to seven digits.
std::string largeName(int i) { return shapedName(i, 7); }

// Reads errno, so it must come right after the call that failed, before a close or another call
// can change it; returns false so that callers can return it directly.
bool fail(const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", what.c_str(), std::strerror(errno));
    return false;
}

bool makeEntries(const std::string& dir, int count)
{
    if (mkdir(dir.c_str(), 0755) != 0) return fail(dir);
    const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return fail(dir);
    bool made = true;
    for (int i = 0; i < count && made; ++i) {
        const std::string name = largeName(i);
        if (isBenchDirectory(i)) {
            made = mkdirat(dirFd, name.c_str(), 0755) == 0;
            continue;
        }
        const int fd = openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        made = fd >= 0;
        if (made) close(fd);
    }
    // Comes before close(dirFd), which could change errno; the number printed is the count asked
    // for, not the entry that failed.
    if (!made) fail(dir + "/" + std::to_string(count));
    close(dirFd);
    return made;
}

bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// One line per entry, in the order of their numbers, each naming its entry exactly, with a
// description of 30 to 36 characters.
bool writeDescriptions(const std::string& dir, int lines)
{
    const int fd = open((dir + "/DESCRIPT.ION").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(dir + "/DESCRIPT.ION");
    std::string buffer;
    bool written = true;
    for (int i = 0; i < lines && written; ++i) {
        buffer += quotedIfBlank(largeName(i)) + " A description of bench entry " + std::to_string(i) + "\r\n";
        // Lines go out in blocks of just over 1 MiB instead of one write each; the last line
        // flushes what is left.
        if (buffer.size() > (1 << 20) || i + 1 == lines) {
            written = writeAll(fd, buffer);
            buffer.clear();
        }
    }
    return close(fd) == 0 && written;
}

// The first and the last lines describe the files; between them a hole of zeros, which
// costs no disk and reads as one long line.
bool writeSparseDescriptions(const std::string& dir, int files)
{
    const int fd = open((dir + "/DESCRIPT.ION").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(dir + "/DESCRIPT.ION");
    std::string head, tail = "\r\n";
    for (int i = 0; i < files; ++i) {
        (i % 2 ? tail : head) += quotedIfBlank(largeName(i)) + " Description of entry " + std::to_string(i) + "\r\n";
    }
    // The seek leaves room for exactly the tail, so the file ends at kSparseBytes. With 9 files
    // the head holds numbers 0, 2, 4, 6 and 8, the tail 1, 3, 5 and 7; the tail's leading line
    // break ends the line the zeros form.
    const bool written = writeAll(fd, head) && lseek(fd, kSparseBytes - static_cast<off_t>(tail.size()), SEEK_SET) >= 0 &&
                         writeAll(fd, tail);
    return close(fd) == 0 && written;
}

}  // namespace

LargeDirectories makeLargeDirectories()
{
    const std::string root = makeTemporaryRoot("/tmp/talvo2-bench-large-XXXXXX");
    if (root.empty()) return {};
    LargeDirectories dirs{root, root + "/e100k", root + "/e1m", root + "/sparse", root + "/home"};
    std::error_code error;
    fs::create_directories(dirs.home + "/.config", error);
    // One entry fewer than the round number, since DESCRIPT.ION completes it: 99,999 and that file
    // make the 100,000 that nnn's counter must show.
    const bool made = !error && makeEntries(dirs.entries100k, kHundredThousand - 1) &&
                      writeDescriptions(dirs.entries100k, kHundredThousand) && makeEntries(dirs.entries1m, kMillion - 1) &&
                      writeDescriptions(dirs.entries1m, kMillion) &&
                      makeEntries(dirs.sparse, kSparseEntries - 1) &&
                      writeSparseDescriptions(dirs.sparse, kSparseEntries - 1);
    if (made) return dirs;
    std::fprintf(stderr, "could not make the large bench directories under %s\n", root.c_str());
    removeLargeDirectories(dirs);
    return {};
}

void removeLargeDirectories(const LargeDirectories& dirs) { removeTemporaryRoot(dirs.root); }
