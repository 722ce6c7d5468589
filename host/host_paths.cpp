// Drive C: over the host root, program paths ("C:\home\x") onto host paths, and the host
// bytes of the working directory.
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include "host/host_paths.hpp"
#include "host/host_search.hpp"
#include "text/utf8_codec.hpp"

namespace {

constexpr uint32_t DRIVE_C = 3;

// The working directory's host bytes as last seen. The program form cannot tell a backslash
// in a name from a separator, and a directory removed under us has no getcwd answer.
std::string keptDirectory;

// The directory a failed move can go back to, held open so that no path is needed to return.
int rememberedDirectory = -1;

bool isSeparator(char32_t c) { return c == U'\\' || c == U'/'; }

std::optional<std::string> askWorkingDirectory()
{
    char* cwd = getcwd(nullptr, 0);
    if (cwd == nullptr) return std::nullopt;
    std::string path = cwd;
    free(cwd);
    return path;
}

// getcwd when it answers; else the kept bytes, else $PWD, else the root. Never moves.
const std::string& workingDirectoryBytes()
{
    if (std::optional<std::string> cwd = askWorkingDirectory()) {
        keptDirectory = *cwd;
    } else if (keptDirectory.empty()) {
        const char* pwd = getenv("PWD");
        keptDirectory = (pwd != nullptr && pwd[0] == '/') ? pwd : "/";
    }
    return keptDirectory;
}

std::string parentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return (slash == std::string::npos || slash == 0) ? "/" : path.substr(0, slash);
}

bool isDirectoryPath(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The path itself when it is a directory, else its nearest ancestor that is one.
std::string nearestExisting(std::string path)
{
    while (path != "/" && !isDirectoryPath(path)) path = parentOf(path);
    return path;
}

HostDirTarget listableTarget(const std::string& path)
{
    return HostDirTarget{path, hostProbeListing(path)};
}

// The path after an optional "C:" and with its run of leading separators cut to one.
Text withoutDrive(const Text& path)
{
    size_t start = 0;
    if (path.size() >= 2 && (path[0] == U'C' || path[0] == U'c') && path[1] == U':') start = 2;
    while (start + 1 < path.size() && isSeparator(path[start]) && isSeparator(path[start + 1]))
        ++start;
    return path.substr(start);
}

} // namespace

void hostQueryCurrentDisk(uint32_t& drive, uint32_t& driveMap)
{
    drive = DRIVE_C;
    driveMap = 1u << (DRIVE_C - 1);
}

Text hostQueryCurrentDir(uint32_t)
{
    const std::string& path = workingDirectoryBytes();
    Text text = decodeUtf8Lossless(path.size() > 1 ? std::string_view(path).substr(1) : "");
    for (auto& c : text)
        if (c == U'/') c = U'\\';
    return text;
}

void hostSetDefaultDisk(uint32_t) {}

bool hostSetCurrentDir(const Text& path)
{
    const std::string bytes = hostPathBytes(path);
    if (bytes.empty()) return !path.empty();   // "C:" alone names the current directory
    return hostSetCurrentDirBytes(bytes);
}

bool hostSetCurrentDirBytes(const std::string& hostPath)
{
    if (chdir(hostPath.c_str()) != 0) return false;
    workingDirectoryBytes();
    return true;
}

std::string hostCurrentDirBytes() { return workingDirectoryBytes(); }

Text hostCurrentDirName()
{
    const std::string& path = workingDirectoryBytes();
    return path == "/" ? Text() : decodeUtf8Lossless(path.substr(path.find_last_of('/') + 1));
}

// ".." itself while the directory exists: an unprivileged user may pass up where the
// absolute path of the parent is closed to them.
HostDirTarget parentTarget()
{
    if (askWorkingDirectory()) return listableTarget("..");
    return listableTarget(nearestExisting(parentOf(workingDirectoryBytes())));
}

HostDirTarget hostEntryTarget(const Text& name)
{
    if (name == U"..") return parentTarget();
    // Such a name would be a path on the system the names come from; it is never followed.
    if (name.find(U'\\') != Text::npos) return HostDirTarget{hostNameBytes(name), PcError::PathNotFound};
    return listableTarget(hostNameBytes(name));
}

HostDirTarget hostRereadTarget()
{
    if (askWorkingDirectory()) return listableTarget(".");
    return listableTarget(nearestExisting(workingDirectoryBytes()));
}

void hostRememberCurrentDir()
{
    if (rememberedDirectory >= 0) close(rememberedDirectory);
    rememberedDirectory = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

bool hostReturnToRememberedDir()
{
    if (rememberedDirectory < 0 || fchdir(rememberedDirectory) != 0) return false;
    workingDirectoryBytes();
    return true;
}

std::string hostJoinedPath(const std::string& directory, const std::string& name)
{
    return directory.ends_with('/') ? directory + name : directory + "/" + name;
}

std::string hostEntryPath(const Text& name) { return hostJoinedPath(workingDirectoryBytes(), hostNameBytes(name)); }

std::string hostPathBytes(const Text& programPath)
{
    Text host = withoutDrive(programPath);
    for (auto& c : host)
        if (c == U'\\') c = U'/';
    return encodeUtf8Lossless(host);
}

std::string hostNameBytes(const Text& name)
{
    return encodeUtf8Lossless(name);
}
