// The checksum of a file's bytes however the reads come, the copy that keeps holes and takes
// both checksums, and the directory lock a process takes twice without waiting for itself.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <xxhash.h>
#include "host/host_directory_lock.hpp"
#include "host/host_file_stream.hpp"
#include "host_fixture.hpp"

namespace {

ContentChecksum checksumOf(std::string_view bytes)
{
    return ContentChecksum{true, bytes.size(), XXH3_64bits(bytes.data(), bytes.size())};
}

using ContentDigestTest = HostDirTest;

}  // namespace

// Reads out of order or twice leave no trace; what they skipped is read in file order.
TEST_F(ContentDigestTest, EveryByteGoesInOnceInFileOrder)
{
    const std::string bytes = "a.txt one\r\nb.txt two\r\nc.txt three\r\n";
    struct Read { uint64_t at; size_t length; };
    const std::vector<std::pair<const char*, std::vector<Read>>> cases = {
        {"whole", {{0, bytes.size()}}},
        {"in pieces", {{0, 5}, {5, 10}, {15, 100}}},
        {"overlapping, then again", {{0, 8}, {4, 8}, {0, 30}}},
        {"the tail first, a gap", {{30, 5}, {0, 3}, {10, 4}}},
    };
    for (const auto& [what, reads] : cases) {
        SCOPED_TRACE(what);
        ContentDigest digest = startDigest();
        ByteSource source = memorySource(bytes);
        source.digest = &digest;
        std::string out;
        for (const Read& r : reads) ASSERT_TRUE(readAt(source, r.at, r.length, out));
        ASSERT_TRUE(digestUpTo(source, bytes.size()));
        EXPECT_EQ(digestChecksum(digest), checksumOf(bytes));
    }
    ContentDigest limited = startDigest(11);
    ByteSource source = memorySource(bytes);
    source.digest = &limited;
    std::string out;
    ASSERT_TRUE(readAt(source, 0, bytes.size(), out));
    EXPECT_EQ(digestChecksum(limited), checksumOf(bytes.substr(0, 11))) << "a limit stops it";
}

// A sparse file copied with both checksums: the holes stay holes and read as zeros in both.
TEST_F(ContentDigestTest, SparseCopyTakesBothChecksumsAndKeepsTheHoles)
{
    const off_t size = off_t(8) << 20;
    const int in = open("old", O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(in, 0);
    ASSERT_EQ(pwrite(in, "head\n", 5, 0), 5);
    ASSERT_EQ(pwrite(in, "tail\n", 5, size - 5), 5);
    std::string whole(static_cast<size_t>(size), '\0');
    whole.replace(0, 5, "head\n");
    whole.replace(whole.size() - 5, 5, "tail\n");
    const int out = open("new", O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out, 0);
    ContentDigest read = startDigest(), written = startDigest();
    ByteSource source{in, {}, static_cast<uint64_t>(size), &read};
    ByteSink sink = fileSink(out);
    sink.digest = &written;
    sinkCopy(sink, source, 0, static_cast<uint64_t>(size));
    ASSERT_TRUE(sinkFinish(sink));
    EXPECT_EQ(digestChecksum(read), checksumOf(whole));
    EXPECT_EQ(digestChecksum(written), checksumOf(whole));
    struct stat st {};
    ASSERT_EQ(fstat(out, &st), 0);
    EXPECT_EQ(st.st_size, size);
    EXPECT_LT(st.st_blocks * 512, size / 2) << "the hole was written out";
    close(in);
    close(out);
}

// Taken twice by one process it is counted; another open of the directory waits until the
// last unlock.
TEST_F(ContentDigestTest, DirectoryLockIsCountedWithinTheProcess)
{
    const auto othersMayLock = [] {
        const int fd = open(".", O_RDONLY | O_DIRECTORY);
        const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
        close(fd);
        return free;
    };
    DirectoryLock outer = hostLockDirectories({".", root});
    ASSERT_TRUE(outer.held);
    DirectoryLock inner = hostLockDirectories({"."});
    EXPECT_FALSE(othersMayLock());
    hostUnlockDirectories(inner);
    EXPECT_FALSE(othersMayLock());
    hostUnlockDirectories(outer);
    EXPECT_TRUE(othersMayLock());
}
