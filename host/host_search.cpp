// The directory search: readdir of "." with stat following links, or only where the
// directory's record does not tell a directory from a file.
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "host/host_directory.hpp"
#include "host/host_search.hpp"
#include "text/utf8_codec.hpp"

namespace {

// Codes of a search that could not start or read on.
PcError searchErrorCode(int err)
{
    // Both a failed opening and a failed readdir come through here, so a read error such as EIO
    // becomes OtherFailure and is not taken for the end of the listing.
    switch (err) {
    case ENOENT: case ENOTDIR: return PcError::PathNotFound;
    case EMFILE: case ENFILE: return PcError::TooManyOpenFiles;
    case EACCES: case EPERM: return PcError::AccessDenied;
    default: return PcError::OtherFailure;
    }
}

uint16_t fatDateOf(const std::tm& t)
{
    // The year has seven bits, 0 to 127 from 1980, hence the clamp; month and day stay as they
    // are, so 1975-06-10 becomes 1980-06-10. 2024-03-15 packs as 44 << 9 | 3 << 5 | 15 = 0x586F.
    int year = t.tm_year + 1900;
    year = year < 1980 ? 1980 : (year > 2107 ? 2107 : year);
    return static_cast<uint16_t>(((year - 1980) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
}

uint16_t fatTimeOf(const std::tm& t)
{
    const int seconds = t.tm_sec > 59 ? 59 : t.tm_sec;   // a leap second stays in its minute
    // Five bits hold the seconds only in steps of two, so odd ones round down: 13:45:31 packs as
    // 13 << 11 | 45 << 5 | 15 = 0x6DAF.
    return static_cast<uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (seconds / 2));
}

bool isHiddenName(std::string_view name)
{
    return name.size() > 0 && name[0] == '.' && name != "." && name != "..";
}

// A name whose stat fails (a dangling link is caught by the lstat; a name that vanished or
// cannot be examined is not) is still listed: as a file of 0 bytes dated 1980-01-01 00:00.
HostFileDetails detailsOf(int dirFd, const char* name)
{
    HostFileDetails details;
    if (isHiddenName(name)) details.attributes |= FILE_HIDDEN;
    struct stat st {};
    // The first call describes what a link points to. When that fails, the second describes the
    // link itself, so a dangling link is listed as a file whose size is the length of its target
    // text.
    if (fstatat(dirFd, name, &st, 0) != 0 && fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return details;
    if (S_ISDIR(st.st_mode)) details.attributes |= FILE_DIRECTORY;
    // Only the owner's write bit counts here, not whether this process could really write the
    // file.
    if ((st.st_mode & S_IWUSR) == 0) details.attributes |= FILE_READONLY;
    details.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    std::tm local {};
    // If the time can't be converted, size and attributes are kept and the date stays at its
    // default of 1980-01-01.
    if (localtime_r(&st.st_mtime, &local) == nullptr) return details;
    details.fatDate = fatDateOf(local);
    details.fatTime = fatTimeOf(local);
    return details;
}

void fillInfo(int dirFd, const char* name, HostFileInfo& info)
{
    const HostFileDetails details = detailsOf(dirFd, name);
    info = HostFileInfo{};
    info.name = decodeUtf8Lossless(name);
    info.size = details.size;
    info.attributes = details.attributes;
    info.fatDate = details.fatDate;
    info.fatTime = details.fatTime;
}

PcError openSearch(const char* directory, HostSearch& search)
{
    // A search object may be used again without closing it first; its dir must therefore be null
    // or an open DIR.
    hostFindClose(search);
    DIR* dir = opendir(directory);
    if (dir == nullptr) return searchErrorCode(errno);
    search.dir = dir;
    return PcError::NoError;
}

// A search of the directory's descriptor: a duplicate, which closedir closes, reading from the start.
PcError openSearchOf(const HostDirectory& directory, HostSearch& search)
{
    if (!directory.descriptor) return openSearch(".", search);
    hostFindClose(search);
    // Opening "." anew gives a read position of its own; dup would share the position of the held
    // descriptor, and a second search could start where the first one ended.
    const int fd = openat(directoryFd(directory), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
    if (dir == nullptr) {
        // errno is saved first because close may change it. When fdopendir fails, the descriptor
        // is still ours to close.
        const int error = errno;
        if (fd >= 0) close(fd);
        return searchErrorCode(error);
    }
    search.dir = dir;
    return PcError::NoError;
}

PcError findFirstIn(const char* directory, HostSearch& search, HostFileInfo& info)
{
    PcError rc = openSearch(directory, search);
    if (rc == PcError::NoError) rc = hostFindNext(search, info);
    // Any result but NoError leaves the search closed, so a caller has something to release only
    // after a first entry was found.
    if (rc != PcError::NoError) hostFindClose(search);
    return rc;
}

// The next record of the search, nullptr with the code at the end or on a read error.
const dirent* nextRecord(HostSearch& search, PcError& rc)
{
    DIR* dir = static_cast<DIR*>(search.dir);
    rc = PcError::NoMoreFiles;
    if (dir == nullptr) return nullptr;
    // readdir returns null both at the end and on an error and leaves errno alone at the end, so
    // only an errno cleared beforehand tells the two apart.
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr && errno != 0) rc = searchErrorCode(errno);
    if (entry != nullptr) rc = PcError::NoError;
    return entry;
}

} // namespace

PcError hostFindFirst(HostSearch& search, HostFileInfo& info)
{
    return findFirstIn(".", search, info);
}

PcError hostProbeListing(const std::string& hostPath)
{
    HostSearch search;
    HostFileInfo info;
    const PcError rc = findFirstIn(hostPath.c_str(), search, info);
    hostFindClose(search);
    return rc;
}

PcError hostFindNext(HostSearch& search, HostFileInfo& info)
{
    PcError rc = PcError::NoError;
    const dirent* entry = nextRecord(search, rc);
    // The name is examined relative to the directory being read, so the result doesn't depend on
    // the working directory. Without an entry, info keeps its old content.
    if (entry != nullptr) fillInfo(dirfd(static_cast<DIR*>(search.dir)), entry->d_name, info);
    return rc;
}

PcError hostListFirst(HostSearch& search, HostListedName& listed) { return hostListFirst(search, listed, {}); }

PcError hostListFirst(HostSearch& search, HostListedName& listed, const HostDirectory& directory)
{
    PcError rc = openSearchOf(directory, search);
    if (rc == PcError::NoError) rc = hostListNext(search, listed);
    if (rc != PcError::NoError) hostFindClose(search);
    return rc;
}

PcError hostListNext(HostSearch& search, HostListedName& listed)
{
    PcError rc = PcError::NoError;
    const dirent* entry = nextRecord(search, rc);
    if (entry == nullptr) return rc;
    listed = HostListedName{};
    // This is a view into the record readdir returned, not a copy: the next read or hostFindClose
    // ends it.
    listed.bytes = entry->d_name;
    // A link's record doesn't say whether its target is a directory, and some file systems give no
    // type at all, so these two cost a stat. For other entries detailsKnown stays false and
    // details holds only defaults; hostFileDetails fetches the real ones.
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
        listed.details = detailsOf(dirfd(static_cast<DIR*>(search.dir)), entry->d_name);
        listed.detailsKnown = true;
        listed.isDirectory = (listed.details.attributes & FILE_DIRECTORY) != 0;
    } else {
        listed.isDirectory = entry->d_type == DT_DIR;
    }
    return rc;
}

HostFileDetails hostFileDetails(std::string_view nameBytes) { return hostFileDetails(HostDirectory{}, nameBytes); }

HostFileDetails hostFileDetails(const HostDirectory& directory, std::string_view nameBytes)
{
    // A string_view need not end in a null byte, so the name is copied; the temporary lives until
    // detailsOf returns.
    return detailsOf(directoryFd(directory), std::string(nameBytes).c_str());
}

void hostFindClose(HostSearch& search)
{
    if (search.dir != nullptr) closedir(static_cast<DIR*>(search.dir));
    // Nulling the pointer makes a second close do nothing, which hostProbeListing relies on after
    // a failed search.
    search.dir = nullptr;
}
