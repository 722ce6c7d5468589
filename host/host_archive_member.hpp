// One small file read out of an archive with libarchive (zip, 7z, rar and rar5, lha, cab,
// tar and cpio, bare or compressed with gzip, bzip2, xz, lzma, lzip, zstd, lz4 or compress),
// within set limits, so that a huge or hostile archive costs bounded time and memory.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct ArchiveLimits {
    size_t memberBytes = 16 * 1024;               // of the member, at most this is read
    int entries = 10'000;                         // headers looked at
    uint64_t archiveBytes = 256ull * 1024 * 1024; // of the archive file, read or skipped over
    int milliseconds = 3000;                      // from opening to the member's end
};

enum class MemberOutcome {
    Found,
    Missing,      // every entry looked at, none of that name
    Unreadable,   // not an archive libarchive reads, or broken, or encrypted: reason says
    TooMany,      // the entries limit was met first
    TooCostly,    // the time or archive-bytes limit was met: reason says which
};

struct ArchiveMember {
    MemberOutcome outcome = MemberOutcome::Missing;
    std::string bytes;    // Found: its first bytes, at most memberBytes
    bool cut = false;     // Found: the member holds more than bytes
    std::string reason;   // Unreadable, TooCostly: in words
};

// The first member whose last path part (after '/' or '\') equals name with A-Z folded, in the
// archive at archiveBytes, a name of the current directory (links followed; only a plain file
// is opened).
ArchiveMember hostReadArchiveMember(std::string_view archiveBytes, std::string_view name,
                                    const ArchiveLimits& limits = {});
