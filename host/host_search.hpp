// Searching the current directory: each entry with its size, attributes and PC date and time.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "host/pc_error.hpp"
#include "text/text.hpp"

// Attribute bits of the PC file services; only READONLY, HIDDEN and DIRECTORY are ever set here.
constexpr uint16_t FILE_READONLY = 0x01;
constexpr uint16_t FILE_HIDDEN = 0x02;
constexpr uint16_t FILE_SYSTEM = 0x04;
constexpr uint16_t FILE_DIRECTORY = 0x10;
constexpr uint16_t FILE_ARCHIVED = 0x20;

// One search result, as the directory search reports it.
struct HostFileInfo {
    Text name;               // host bytes decoded losslessly (raw bytes as U+DC80..U+DCFF)
    uint64_t size = 0;
    uint16_t attributes = 0;
    uint16_t fatDate = 0;    // day bits 0-4, month 5-8, years since 1980 9-15; clamped to 1980..2107
    uint16_t fatTime = 0;    // two-second count 0-4, minutes 5-10, hours 11-15; local time
};

// An open search of the current directory ("." with readdir, stat following links;
// a dangling link is a file). Release it with hostFindClose.
struct HostSearch {
    void* dir = nullptr;
};

// NoError and the first entry (which may be "." or ".."), or NoMoreFiles when the directory
// is empty, or PathNotFound, TooManyOpenFiles, AccessDenied, OtherFailure from the errno.
PcError hostFindFirst(HostSearch& search, HostFileInfo& info);
// NoError and the next entry, NoMoreFiles at the end, another code on a read error.
PcError hostFindNext(HostSearch& search, HostFileInfo& info);
void hostFindClose(HostSearch& search);

// A search result past its name.
struct HostFileDetails {
    uint64_t size = 0;
    uint16_t attributes = 0;
    uint16_t fatDate = (1 << 5) | 1;
    uint16_t fatTime = 0;
};
// One name of a lean search: whether it is a directory comes from the directory's own record
// where it tells; links and entries of unknown type are statted as hostFindNext does, and
// then their details come along.
struct HostListedName {
    std::string_view bytes;    // the host bytes; valid until the next call
    bool isDirectory = false;
    bool detailsKnown = false;
    HostFileDetails details;   // when detailsKnown
};
// hostFindFirst and hostFindNext without a stat per name; the same codes.
// With a directory: a search of it through its descriptor, wherever the working directory is.
struct HostDirectory;
PcError hostListFirst(HostSearch& search, HostListedName& listed);
PcError hostListFirst(HostSearch& search, HostListedName& listed, const HostDirectory& directory);
PcError hostListNext(HostSearch& search, HostListedName& listed);
// What hostFindNext reports past the name, for a name (host bytes) of the current directory.
HostFileDetails hostFileDetails(std::string_view nameBytes);
HostFileDetails hostFileDetails(const HostDirectory& directory, std::string_view nameBytes);
// NoError when the directory at the host path could be searched (its first entry read), else
// the code hostFindFirst would give there.
PcError hostProbeListing(const std::string& hostPath);
