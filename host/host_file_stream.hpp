// Files read and written piece by piece: a file of any size costs a buffer, not its size.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "host/host_content_digest.hpp"
#include "host/host_file_identity.hpp"
#include "host/host_files.hpp"
#include "host/host_save.hpp"

// Bytes to read by position: an open file, or bytes already in memory (fd -1). With a
// digest, every read that continues the bytes it has taken goes into it. A file's content
// may begin further in (base): positions count from there.
struct ByteSource {
    int fd = -1;
    std::string_view memory;
    uint64_t size = 0;
    ContentDigest* digest = nullptr;
    uint64_t base = 0;
};
ByteSource memorySource(std::string_view bytes);
// Up to length bytes from offset into out (fewer only at the end); false on a read error.
bool readAt(const ByteSource& source, uint64_t offset, size_t length, std::string& out);
// The same, the bytes appended to out (left as it was on a read error).
bool readAppended(const ByteSource& source, uint64_t offset, size_t length, std::string& out);
// Reads what the source's digest has not taken yet up to offset to (or the end), in small
// pieces; false on a read error or a file that ends early.
bool digestUpTo(const ByteSource& source, uint64_t to);

// A file of the current directory opened for reading, as hostReadFile would find it: its
// content as contentOfFile (host_in_place_save) finds it.
struct HostOpenRead {
    ReadStatus status = ReadStatus::Absent;
    Text reason;             // when Unreadable
    FileIdentity identity;   // of the descriptor, taken before any byte is read
    ByteSource source;       // when Read; close with hostCloseSource
};
struct HostDirectory;
// In the directory (the working directory when it is empty).
HostOpenRead hostOpenForReading(const HostDirectory& directory, const Text& name);
HostOpenRead hostOpenForReading(const Text& name);
void hostCloseSource(ByteSource& source);

// Where written bytes go: a file descriptor from its start, or memory. Bytes are gathered in
// a buffer; the last few written are remembered for whoever must know how the content ends.
// With a digest, every byte written (a hole as zeros) goes into it.
struct ByteSink {
    int fd = -1;
    std::string* memory = nullptr;
    uint64_t offset = 0;     // bytes written so far, holes included
    std::string pending;
    std::string tail;        // the last bytes written (up to 8)
    bool failed = false;
    ContentDigest* digest = nullptr;
};
ByteSink fileSink(int fd);
ByteSink memorySink(std::string& memory);
void sinkWrite(ByteSink& sink, std::string_view bytes);
// Bytes [from, from + length) of source as they are; holes of a file stay holes. A source
// with a digest has the bytes before from read into it first, and is copied by read and
// write, since a copy in the kernel would pass its bytes by the checksums.
void sinkCopy(ByteSink& sink, const ByteSource& source, uint64_t from, uint64_t length);
// Writes what is pending and gives the file its length (a file already that long is not
// truncated: some file systems refuse it); false when anything failed.
bool sinkFinish(ByteSink& sink);
