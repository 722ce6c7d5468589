/*
 * Starts helper programs with chosen descriptors and environment, waits for them by polling, finds
 * them through /proc and ends them. The display name startXvfb produces goes into xEnvironment,
 * whose result is what later programs on that display are spawned with. A pid returned by
 * spawnProcess belongs to the caller, who must reap it with stopProcess or waitpid. Nothing
 * changeable is kept here between calls.
 */
#include "e2e/x_display.hpp"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include "support/pty_key_sequences.hpp"

namespace {

std::string pathVariable()
{
    const char* path = std::getenv("PATH");
    return path ? path : "/usr/bin:/bin";
}

}  // namespace

bool onPath(const std::string& program)
{
    std::stringstream dirs(pathVariable());
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// argv must hold at least the program's name, since args[0] is read. The pointer arrays borrow the
// strings' storage, so both vectors must outlive the spawn call.
pid_t spawnProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, int outFd, int keepFd)
{
    std::vector<char*> args, vars;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
    vars.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Close-on-exec keeps this descriptor itself out of the child; the copies dup2 makes at 0, 1
    // and 2 do not inherit the flag.
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    posix_spawn_file_actions_adddup2(&actions, devNull, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd >= 0 ? outFd : devNull, 1);
    posix_spawn_file_actions_adddup2(&actions, devNull, 2);
    if (keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepFd, keepFd);   // clears close-on-exec
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), vars.data());
    posix_spawn_file_actions_destroy(&actions);
    close(devNull);
    return error == 0 ? pid : -1;
}

void stopProcess(pid_t& pid)
{
    // To kill, 0 and -1 mean a process group or every process it may signal, so an unstarted pid
    // must stop here.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // 100 looks 20 ms apart make the 2 s. A child reaped here makes the next waitpid return -1,
    // not 0, so SIGKILL is never sent to a pid already given up.
    for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) usleep(20000);
    if (waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

// A file that cannot be opened reads as empty, which lets callers poll for one not yet written.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The condition is tried before the clock, so it runs at least once; a slow one can overrun the
// timeout.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

pid_t processIn(const std::string& program, const std::string& directory)
{
    // The exe links in /proc hold resolved paths, so the program's must be resolved too; canonical
    // throws if it does not exist. The directory is compared as given and must already be free of
    // symlinks.
    const std::filesystem::path exe = std::filesystem::canonical(program);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process that ends during the scan, or whose links may not be read, yields an empty
        // path and simply does not match.
        std::error_code ignored;
        if (std::filesystem::read_symlink(entry.path() / "exe", ignored) == exe &&
            std::filesystem::read_symlink(entry.path() / "cwd", ignored) == directory)
            return std::stoi(name);
    }
    return 0;
}

pid_t parentOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("PPid:", 0) == 0) return std::stoi(line.substr(5));
    return 0;
}

// Xvfb writes the display's number to the pipe once it takes clients.
pid_t startXvfb(std::string& display)
{
    display.clear();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    const pid_t xvfb = spawnProcess(
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        {"PATH=" + pathVariable()}, -1, fds[1]);
    // With the parent's copy closed, an Xvfb that dies early ends the read at once instead of
    // leaving poll to its full timeout.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (xvfb > 0 && poll(&p, 1, kSlowWaitMs) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display = ":" + number;
    // Returned even when no display number came, so the caller can still stop the process.
    return xvfb;
}

std::vector<std::string> xEnvironment(const std::string& display, const std::string& home,
                                      const std::string& configHome)
{
    return {"DISPLAY=" + display, "PATH=" + pathVariable(), "HOME=" + home,
            "XDG_CONFIG_HOME=" + configHome, "LANG=C.UTF-8", "TZ=UTC", "SHELL=/bin/sh"};
}

std::vector<std::string> xKeyNames(const std::string& keys, const std::string& eacuteKey)
{
    static const std::map<std::string, std::string> names{
        {"Down", "Down"}, {"Up", "Up"},         {"Left", "Left"},   {"Right", "Right"}, {"Home", "Home"},
        {"End", "End"},   {"PgDn", "Next"},     {"PgUp", "Prior"},  {"F1", "F1"},       {"F2", "F2"},
        {"Esc", "Escape"}, {"BS", "BackSpace"}, {"Del", "Delete"},  {"Ins", "Insert"},  {"A-i", "alt+i"}};
    std::vector<std::string> out;
    for (const KeyScriptToken& token : parseKeyScript(keys).tokens) {
        if (token.isKey) {
            const auto found = names.find(token.text);
            out.push_back(found != names.end() ? found->second : token.text);
            continue;
        }
        // é is two bytes in UTF-8, so the extra ++at steps over the second: "mé" gives "m", then
        // eacuteKey.
        for (size_t at = 0; at < token.text.size(); ++at)
            if (token.text.compare(at, 2, "\xC3\xA9") == 0) out.push_back(eacuteKey), ++at;
            else out.push_back(std::string(1, token.text[at]));
    }
    return out;
}
