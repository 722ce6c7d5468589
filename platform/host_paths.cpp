// Drive C: over the host root, and program paths ("C:\home\x") onto host paths.
#include "platform/host_files.hpp"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/utf8_codec.hpp"

namespace {

constexpr uint32_t DRIVE_C = 3;

// The last working directory getcwd gave, so that a directory removed under us still has
// a known way back up.
std::string lastGoodDirectory;

bool isSeparator(char32_t c) { return c == U'\\' || c == U'/'; }

std::optional<std::string> workingDirectory()
{
    char* cwd = getcwd(nullptr, 0);
    if (cwd == nullptr) return std::nullopt;
    std::string path = cwd;
    free(cwd);
    lastGoodDirectory = path;
    return path;
}

std::string parentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return (slash == std::string::npos || slash == 0) ? "/" : path.substr(0, slash);
}

// Goes up from the last known directory (or $PWD, or the root) to one that still exists.
void enterNearestExisting()
{
    std::string path = lastGoodDirectory;
    const char* pwd = getenv("PWD");
    if (path.empty() && pwd != nullptr && pwd[0] == '/') path = pwd;
    if (path.empty()) path = "/";
    while (chdir(path.c_str()) != 0 && path != "/") path = parentOf(path);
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

std::string convertedPath(const Text& path)
{
    Text host = withoutDrive(path);
    for (auto& c : host)
        if (c == U'\\') c = U'/';
    return encodeUtf8Lossless(host);
}

// A name that holds a backslash is one name, not a path. When a program path points into
// the current directory, its rest may be such a name.
std::optional<Text> nameInCurrentDirectory(const Text& path)
{
    const Text rest = withoutDrive(path);
    if (rest.empty() || !isSeparator(rest[0])) return rest;
    const Text cwd = hostQueryCurrentDir(DRIVE_C);
    const Text prefix = cwd.empty() ? Text(U"\\") : U"\\" + cwd + U"\\";
    if (rest.size() <= prefix.size()) return std::nullopt;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (rest[i] != prefix[i] && !(isSeparator(rest[i]) && isSeparator(prefix[i])))
            return std::nullopt;
    return rest.substr(prefix.size());
}

bool entryExists(const std::string& bytes)
{
    struct stat st {};
    return lstat(bytes.c_str(), &st) == 0;
}

} // namespace

void hostQueryCurrentDisk(uint32_t& drive, uint32_t& driveMap)
{
    drive = DRIVE_C;
    driveMap = 1u << (DRIVE_C - 1);
}

Text hostQueryCurrentDir(uint32_t)
{
    std::optional<std::string> cwd = workingDirectory();
    if (!cwd && errno == ENOENT) {
        enterNearestExisting();
        cwd = workingDirectory();
    }
    const std::string path = cwd ? *cwd : lastGoodDirectory;
    Text text = decodeUtf8Lossless(path.size() > 1 ? std::string_view(path).substr(1) : "");
    for (auto& c : text)
        if (c == U'/') c = U'\\';
    return text;
}

void hostSetDefaultDisk(uint32_t) {}

bool hostSetCurrentDir(const Text& path)
{
    const std::string bytes = convertedPath(path);
    if (bytes.empty()) return !path.empty();   // "C:" alone names the current directory
    return chdir(bytes.c_str()) == 0;
}

std::string hostPathBytes(const Text& programPath)
{
    const std::string converted = convertedPath(programPath);
    const std::optional<Text> name = nameInCurrentDirectory(programPath);
    if (!name || name->find(U'\\') == Text::npos || entryExists(converted)) return converted;
    const std::string raw = encodeUtf8Lossless(*name);
    if (!entryExists(raw)) return converted;
    if (converted.empty() || converted[0] != '/') return raw;
    const std::string cwd = workingDirectory().value_or("/");
    return (cwd == "/" ? cwd : cwd + "/") + raw;
}

std::string hostNameBytes(const Text& name)
{
    return encodeUtf8Lossless(name);
}
