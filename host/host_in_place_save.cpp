#include "host/host_in_place_save.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>
#include "host/host_file_writing.hpp"

namespace {

// The record: this mark, then copyAt, originalAt, length, checksum, and the checksum of the
// 48 bytes before it, each 8 bytes little-endian. It starts a 512-byte sector of its own, so
// a power cut writes all of it or none.
constexpr std::string_view kMark{"\x1A\r\nTALVO2 SAVE\r\n", 16};
constexpr size_t kRecordBytes = 56;
constexpr uint64_t kSector = 512;
constexpr size_t kPiece = size_t(1) << 20;

struct Record {
    uint64_t copyAt = 0;
    uint64_t originalAt = 0;
    uint64_t length = 0;
    uint64_t checksum = 0;
};

// XXH3: a torn or foreign record must not pass for one.
uint64_t checksumOf(std::string_view bytes) { return XXH3_64bits(bytes.data(), bytes.size()); }

void putNumber(std::string& out, uint64_t value)
{
    for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint64_t numberAt(std::string_view bytes, size_t at)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::string encodeRecord(const Record& r)
{
    std::string out(kMark);
    for (const uint64_t value : {r.copyAt, r.originalAt, r.length, r.checksum}) putNumber(out, value);
    putNumber(out, checksumOf(out));
    return out;
}

bool decodeRecord(std::string_view bytes, Record& r)
{
    if (bytes.size() != kRecordBytes || !bytes.starts_with(kMark)) return false;
    if (numberAt(bytes, 48) != checksumOf(bytes.substr(0, 48))) return false;
    r = Record{numberAt(bytes, 16), numberAt(bytes, 24), numberAt(bytes, 32), numberAt(bytes, 40)};
    return true;
}

bool readRange(int fd, uint64_t at, uint64_t length, std::string& out)
{
    out.resize(static_cast<size_t>(length));
    for (size_t done = 0; done < out.size();) {
        const ssize_t n = pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool rangeHasChecksum(int fd, uint64_t at, uint64_t length, uint64_t checksum)
{
    std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t*)> state(XXH3_createState(), XXH3_freeState);
    if (!state || XXH3_64bits_reset(state.get()) != XXH_OK) return false;
    std::string piece;
    for (uint64_t done = 0; done < length; done += piece.size()) {
        if (!readRange(fd, at + done, std::min<uint64_t>(kPiece, length - done), piece)) return false;
        XXH3_64bits_update(state.get(), piece.data(), piece.size());
    }
    return XXH3_64bits_digest(state.get()) == checksum;
}

// Reserved without growing the file, so the old content stays all a reader sees. Where
// nothing reserves space the rewrite goes on: a write that fails is undone, and the record
// keeps the old content readable until it is.
bool reserveSpace(int fd, uint64_t end)
{
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(end)) == 0) return true;
    return errno == EOPNOTSUPP || errno == ENOSYS;
}

// The old content alone again, whatever step failed; the record keeps it readable until the
// truncation.
void putBack(int fd, std::string_view old)
{
    if (writeAllAt(fd, old, 0) && ftruncate(fd, static_cast<off_t>(old.size())) == 0) fsync(fd);
}

// size: the file's length now; old: its content, found at oldAt.
SaveOutcome rewriteOpenFile(int fd, uint64_t size, uint64_t oldAt, std::string_view old, std::string_view bytes)
{
    Record record{std::max<uint64_t>(size, bytes.size()), oldAt, old.size(), checksumOf(old)};
    const uint64_t recordAt = (record.copyAt + old.size() + kSector - 1) / kSector * kSector;
    if (!reserveSpace(fd, recordAt + kRecordBytes)) return SaveOutcome::WriteFailed;
    const bool done = writeAllAt(fd, encodeRecord(record), recordAt) && writeAllAt(fd, old, record.copyAt) &&
                      fsync(fd) == 0 && writeAllAt(fd, bytes, 0) && fsync(fd) == 0 &&
                      ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0;
    if (done) return SaveOutcome::Saved;
    putBack(fd, old);
    return SaveOutcome::WriteFailed;
}

}  // namespace

FileContent contentOfFile(int fd, uint64_t size)
{
    const FileContent whole{0, size};
    std::string tail;
    Record r;
    if (size < kRecordBytes || !readRange(fd, size - kRecordBytes, kRecordBytes, tail) || !decodeRecord(tail, r))
        return whole;
    const uint64_t end = size - kRecordBytes;
    for (const uint64_t at : {r.copyAt, r.originalAt})
        if (r.length <= end && at <= end - r.length && rangeHasChecksum(fd, at, r.length, r.checksum))
            return FileContent{at, r.length};
    return whole;
}

// O_RDWR: the old bytes must be readable to be copied and put back.
SaveOutcome rewriteInPlace(const std::string& path, std::string_view bytes, FileIdentity& written)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return SaveOutcome::OpenFailed;
    struct stat st {};
    SaveOutcome outcome = SaveOutcome::OpenFailed;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const FileContent content = contentOfFile(fd, static_cast<uint64_t>(st.st_size));
        std::string old;
        outcome = SaveOutcome::WriteFailed;
        if (content.length <= kMaxInPlaceBytes && bytes.size() <= kMaxInPlaceBytes &&
            readRange(fd, content.at, content.length, old))
            outcome = rewriteOpenFile(fd, static_cast<uint64_t>(st.st_size), content.at, old, bytes);
        if (outcome == SaveOutcome::Saved && fstat(fd, &st) == 0) written = fileIdentityOfStatus(st);
    }
    close(fd);
    return outcome;
}
