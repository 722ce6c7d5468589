/*
 * Moves content of any length from a ByteSource to a ByteSink in pieces. Small writes gather in
 * the sink's pending buffer, while long copies between files go through the kernel and skip holes.
 * The sink's offset counts pending bytes too, so the buffer has to be flushed before anything else
 * moves that offset. The first failure stays set in the sink and stops further file output;
 * sinkFinish has to come last, to write the remaining bytes, settle the length and report the
 * result.
 */
#include "host/host_file_stream.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kPendingBytes = size_t(1) << 20;
// Shorter runs go through the buffer: not worth a system call of their own.
constexpr uint64_t kDirectCopyBytes = uint64_t(256) << 10;
constexpr size_t kTailBytes = 8;

// Keeps the last 8 bytes over runs of any size. A long run replaces the tail; a short one is
// appended and the front cut: "abcdef" followed by "ghij" becomes "cdefghij".
void remember(ByteSink& sink, std::string_view bytes)
{
    if (bytes.size() >= kTailBytes) {
        sink.tail.assign(bytes.substr(bytes.size() - kTailBytes));
        return;
    }
    sink.tail += bytes;
    if (sink.tail.size() > kTailBytes) sink.tail.erase(0, sink.tail.size() - kTailBytes);
}

bool writeAt(int fd, std::string_view bytes, uint64_t at)
{
    while (!bytes.empty()) {
        const ssize_t n = pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 counts as failure, since retrying it could loop forever.
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
        at += static_cast<uint64_t>(n);
    }
    return true;
}

void flushPending(ByteSink& sink)
{
    if (sink.pending.empty() || sink.fd < 0) return;
    // The offset already includes the pending bytes, so their place lies before it: offset 100
    // with 30 pending bytes writes at 70. After a failure the bytes are dropped unwritten.
    const uint64_t at = sink.offset - sink.pending.size();
    if (!sink.failed && !writeAt(sink.fd, sink.pending, at)) sink.failed = true;
    sink.pending.clear();
}

// Through the buffer, a piece at a time.
void copyBuffered(ByteSink& sink, const ByteSource& source, uint64_t from, uint64_t length)
{
    std::string piece;
    while (length > 0 && !sink.failed) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(length, kPendingBytes));
        // readAt also succeeds when the file ends early, so the size is checked too; otherwise the
        // copy would be silently short.
        if (!readAt(source, from, want, piece) || piece.size() != want) {
            sink.failed = true;
            return;
        }
        sinkWrite(sink, piece);
        from += want;
        length -= want;
    }
}

bool digested(const ByteSink& sink, const ByteSource& source) { return sink.digest || source.digest; }

// Data from one file to the other by the kernel where it can; by read and write where not.
void copyData(ByteSink& sink, const ByteSource& source, uint64_t from, uint64_t length)
{
    if (digested(sink, source)) {
        copyBuffered(sink, source, from, length);
        // A hole may follow and move the offset on; bytes still pending would then be written too
        // far along.
        flushPending(sink);
        return;
    }
    while (length > 0 && !sink.failed) {
        // Explicit positions leave the descriptors' own offsets out of it, so the lseek calls in
        // copySparse do not disturb the copy.
        loff_t in = static_cast<loff_t>(source.base + from), out = static_cast<loff_t>(sink.offset);
        const ssize_t n = copy_file_range(source.fd, &in, sink.fd, &out, static_cast<size_t>(length), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // These errors mean the kernel cannot copy between this pair, so the rest goes by read
            // and write from where it stopped. A result of 0 with length left means the source
            // ended early, which is a failure.
            const bool unsupported = n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                                               errno == EOPNOTSUPP || errno == EBADF);
            if (!unsupported) {
                sink.failed = true;
                return;
            }
            copyBuffered(sink, source, from, length);
            flushPending(sink);
            return;
        }
        from += static_cast<uint64_t>(n);
        length -= static_cast<uint64_t>(n);
        sink.offset += static_cast<uint64_t>(n);
    }
}

// A hole reads as zeros: that is what the checksums take of it.
void skipHole(ByteSink& sink, const ByteSource& source, uint64_t length)
{
    // Nothing is written: the gap becomes a hole once later data or the final length lies beyond
    // it. This relies on the target holding no older bytes there.
    sink.offset += length;
    if (sink.digest) digestZeros(*sink.digest, length);
    if (source.digest) digestZeros(*source.digest, length);
}

// As cp does: the holes of the old file are skipped over, so they stay holes.
void copySparse(ByteSink& sink, const ByteSource& source, uint64_t from, uint64_t length)
{
    // Alternates between a hole to skip and data to copy. For a range of 0 to 1000 KiB with data
    // only at 400 to 600 KiB, it skips 400, copies 200, then finds no more data and skips the last
    // 400.
    const uint64_t end = from + length;
    while (from < end && !sink.failed) {
        off_t data = lseek(source.fd, static_cast<off_t>(source.base + from), SEEK_DATA);
        // ENXIO says that no data follows, so the rest is a hole. With any other error the holes
        // cannot be found, and everything from here is taken as data.
        if (data < 0) data = static_cast<off_t>(source.base + (errno == ENXIO ? end : from));
        const uint64_t dataStart = std::min<uint64_t>(static_cast<uint64_t>(data) - source.base, end);
        skipHole(sink, source, dataStart - from);
        from = dataStart;
        if (from >= end) break;
        off_t hole = lseek(source.fd, static_cast<off_t>(source.base + from), SEEK_HOLE);
        const uint64_t dataEnd = hole < 0 ? end : std::min<uint64_t>(static_cast<uint64_t>(hole) - source.base, end);
        copyData(sink, source, from, dataEnd - from);
        from = dataEnd;
    }
}

}  // namespace

ByteSource memorySource(std::string_view bytes) { return ByteSource{-1, bytes, bytes.size()}; }

bool readAt(const ByteSource& source, uint64_t offset, size_t length, std::string& out)
{
    out.clear();
    return readAppended(source, offset, length, out);
}

bool readAppended(const ByteSource& source, uint64_t offset, size_t length, std::string& out)
{
    // Reading at or past the end is a success that adds nothing.
    if (offset >= source.size) return true;
    length = static_cast<size_t>(std::min<uint64_t>(length, source.size - offset));
    const size_t before = out.size();
    if (source.fd < 0) {
        out.append(source.memory.substr(static_cast<size_t>(offset), length));
    } else {
        out.resize(before + length);
        size_t done = 0;
        while (done < length) {
            const ssize_t n = pread(source.fd, out.data() + before + done, length - done,
                                    static_cast<off_t>(source.base + offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                out.resize(before);
                return false;
            }
            // The file became shorter than the recorded size: what was read is kept and the call
            // still succeeds, so a caller needing an exact length must compare sizes.
            if (n == 0) break;
            done += static_cast<size_t>(n);
        }
        out.resize(before + done);
    }
    // Only the newly added bytes are passed on, not what out held before.
    if (source.digest) digestBytes(*source.digest, offset, std::string_view(out).substr(before));
    return true;
}

bool digestUpTo(const ByteSource& source, uint64_t to)
{
    constexpr size_t kPieceBytes = size_t(64) << 10;
    if (!source.digest) return true;
    to = std::min({to, source.size, source.digest->limit});
    std::string piece;
    // The loop advances through readAt, which hands each piece to the digest and so moves covered
    // on.
    while (source.digest->covered < to) {
        const uint64_t at = source.digest->covered;
        const size_t want = static_cast<size_t>(std::min<uint64_t>(to - at, kPieceBytes));
        if (!readAt(source, at, want, piece) || piece.size() != want) return false;
    }
    return true;
}

ByteSink fileSink(int fd) { return ByteSink{fd, nullptr, 0, {}, {}, false, nullptr}; }

ByteSink memorySink(std::string& memory)
{
    memory.clear();
    return ByteSink{-1, &memory, 0, {}, {}, false, nullptr};
}

void sinkWrite(ByteSink& sink, std::string_view bytes)
{
    if (bytes.empty()) return;
    remember(sink, bytes);
    if (sink.digest) digestBytes(*sink.digest, sink.offset, bytes);
    sink.offset += bytes.size();
    if (sink.memory) {
        sink.memory->append(bytes);
        return;
    }
    sink.pending.append(bytes);
    if (sink.pending.size() >= kPendingBytes) flushPending(sink);
}

void sinkCopy(ByteSink& sink, const ByteSource& source, uint64_t from, uint64_t length)
{
    if (sink.failed) return;
    // Comes before the check for an empty length, so even a copy of nothing brings the source's
    // digest up to from.
    if (!digestUpTo(source, from)) {
        sink.failed = true;
        return;
    }
    if (length == 0) return;
    if (sink.memory || source.fd < 0 || length < kDirectCopyBytes) {
        copyBuffered(sink, source, from, length);
        return;
    }
    // The direct copy writes at the sink's offset, so the bytes before it must be out of the
    // buffer first.
    flushPending(sink);
    copySparse(sink, source, from, length);
    std::string last;
    // Bytes copied by the kernel never reach remember, so the end is read back. For from 1000 and
    // length 300000 this starts at 300992 and reads 8 bytes.
    const uint64_t tailFrom = from + length - std::min<uint64_t>(length, kTailBytes);
    if (!readAt(source, tailFrom, static_cast<size_t>(from + length - tailFrom), last)) sink.failed = true;
    remember(sink, last);
}

bool sinkFinish(ByteSink& sink)
{
    flushPending(sink);
    if (sink.fd < 0 || sink.failed) return !sink.failed;
    struct stat st {};
    // A hole at the end leaves the file shorter than the offset, and older content may leave it
    // longer; ftruncate settles both.
    const bool longEnough = fstat(sink.fd, &st) == 0 && static_cast<uint64_t>(st.st_size) == sink.offset;
    if (!longEnough && ftruncate(sink.fd, static_cast<off_t>(sink.offset)) != 0) sink.failed = true;
    return !sink.failed;
}
