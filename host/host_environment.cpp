// Start values taken from the environment, and where the INI file and parked files live.
#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include "host/host_environment.hpp"
#include "host/host_state_files.hpp"

namespace {

const char* nonEmptyVariable(const char* name)
{
    const char* value = getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

std::string homeDirectory()
{
    if (const char* home = nonEmptyVariable("HOME")) return home;
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

// A relative XDG variable is invalid by the XDG rules and counts as unset. "" when neither
// the variable nor the home directory is an absolute path.
std::string xdgDirectory(const char* variable, const char* belowHome)
{
    const char* value = nonEmptyVariable(variable);
    if (value != nullptr && value[0] == '/') return value;
    const std::string home = homeDirectory();
    return !home.empty() && home[0] == '/' ? home + belowHome : "";
}

// A relative HOME names no place of its own: the password database's home stands in.
std::string stateHome()
{
    const std::string state = xdgDirectory("XDG_STATE_HOME", "/.local/state");
    if (!state.empty()) return state;
    const passwd* user = getpwuid(getuid());
    const bool known = user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/';
    return known ? std::string(user->pw_dir) + "/.local/state" : "";
}

} // namespace

std::string defaultViewerProgram()
{
    const char* pager = nonEmptyVariable("PAGER");
    return pager ? pager : "less";
}

std::string defaultEditorProgram()
{
    if (const char* visual = nonEmptyVariable("VISUAL")) return visual;
    const char* editor = nonEmptyVariable("EDITOR");
    return editor ? editor : "vi";
}

std::string shellProgram()
{
    const char* shell = nonEmptyVariable("SHELL");
    return shell ? shell : "/bin/sh";
}

std::string iniFileLocation()
{
    const std::string config = xdgDirectory("XDG_CONFIG_HOME", "/.config");
    return (config.empty() ? homeDirectory() + "/.config" : config) + "/talvo2/talvo2.ini";
}

std::string homeShortenedPath(const std::string& path)
{
    const std::string home = homeDirectory();
    if (home.size() < 2 || home[0] != '/' || path.compare(0, home.size(), home) != 0) return path;
    if (path.size() > home.size() && path[home.size()] != '/') return path;
    return "~" + path.substr(home.size());
}

// Without a home of the user's own there is no place for it: never "/" or the current directory.
std::string parkedFilesDirectory()
{
    const std::string state = stateHome();
    return state.empty() ? "" : state + "/talvo2/unsaved";
}

// New directories get 0700, as the XDG rules ask for configuration directories.
bool makeParentDirectories(const std::string& filePath)
{
    const size_t slash = filePath.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return true;
    const std::string parent = filePath.substr(0, slash);
    for (size_t pos = parent.find('/', 1);; pos = parent.find('/', pos + 1)) {
        if (mkdir(parent.substr(0, pos).c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (pos == std::string::npos) break;
    }
    struct stat st {};
    return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
