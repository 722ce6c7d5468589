// The directory search: readdir of "." with stat following links.
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include "host/host_files.hpp"
#include "text/utf8_codec.hpp"

namespace {

// Codes of a search that could not start or read on.
PcError searchErrorCode(int err)
{
    switch (err) {
    case ENOENT: case ENOTDIR: return PcError::PathNotFound;
    case EMFILE: case ENFILE: return PcError::TooManyOpenFiles;
    case EACCES: case EPERM: return PcError::AccessDenied;
    default: return PcError::OtherFailure;
    }
}

uint16_t fatDateOf(const std::tm& t)
{
    int year = t.tm_year + 1900;
    year = year < 1980 ? 1980 : (year > 2107 ? 2107 : year);
    return static_cast<uint16_t>(((year - 1980) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
}

uint16_t fatTimeOf(const std::tm& t)
{
    const int seconds = t.tm_sec > 59 ? 59 : t.tm_sec;   // a leap second stays in its minute
    return static_cast<uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (seconds / 2));
}

bool isHiddenName(const std::string& name)
{
    return name.size() > 0 && name[0] == '.' && name != "." && name != "..";
}

// A name whose stat fails (a dangling link is caught by the lstat; a name that vanished or
// cannot be examined is not) is still listed: as a file of 0 bytes dated 1980-01-01 00:00.
void fillInfo(int dirFd, const char* name, HostFileInfo& info)
{
    const std::string bytes = name;
    info = HostFileInfo{};
    info.name = decodeUtf8Lossless(bytes);
    if (isHiddenName(bytes)) info.attributes |= FILE_HIDDEN;
    info.fatDate = (1 << 5) | 1;
    struct stat st {};
    if (fstatat(dirFd, name, &st, 0) != 0 && fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (S_ISDIR(st.st_mode)) info.attributes |= FILE_DIRECTORY;
    if ((st.st_mode & S_IWUSR) == 0) info.attributes |= FILE_READONLY;
    info.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    std::tm local {};
    if (localtime_r(&st.st_mtime, &local) == nullptr) return;
    info.fatDate = fatDateOf(local);
    info.fatTime = fatTimeOf(local);
}

PcError findFirstIn(const char* directory, HostSearch& search, HostFileInfo& info)
{
    hostFindClose(search);
    DIR* dir = opendir(directory);
    if (dir == nullptr) return searchErrorCode(errno);
    search.dir = dir;
    const PcError rc = hostFindNext(search, info);
    if (rc != PcError::NoError) hostFindClose(search);
    return rc;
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
    DIR* dir = static_cast<DIR*>(search.dir);
    if (dir == nullptr) return PcError::NoMoreFiles;
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) return errno == 0 ? PcError::NoMoreFiles : searchErrorCode(errno);
    fillInfo(dirfd(dir), entry->d_name, info);
    return PcError::NoError;
}

void hostFindClose(HostSearch& search)
{
    if (search.dir != nullptr) closedir(static_cast<DIR*>(search.dir));
    search.dir = nullptr;
}
