#include <filesystem>
#include <system_error>
#include <unistd.h>
#include "bench/bench_program.hpp"

namespace {

int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Both panels drawn to their last row, with their mini status and free space, and the key
// bar: what mc shows once it has started. Its hint line is random and left out.
bool panelsShown(const PtyTerminal& t)
{
    return t.rowText(24).find("10Quit") != std::string::npos && countOf(t.rowText(20), "UP--DIR") == 2 &&
           countOf(t.rowText(21), "%)") == 2 && countOf(t.rowText(18), "│ ") >= 2 &&
           countOf(t.rowText(3), "/..") == 2;
}

// The path in the top row, the window's last list row and the status row of the first entry
// of kStartRows - 1 (nnn lists no ".."): what nnn shows once it has started.
bool nnnListShown(const PtyTerminal& t, const std::string& dir)
{
    const std::string counter = "1/" + std::to_string(kStartRows - 1) + " ";
    return t.rowText(0).find(dir) != std::string::npos && t.rowText(24).rfind(counter, 0) == 0 &&
           t.rowText(22).find_first_not_of(' ') != std::string::npos;
}

bool installed(const char* command)
{
    for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"})
        if (access((std::string(dir) + command).c_str(), X_OK) == 0) return true;
    return false;
}

}  // namespace

BenchProgram peerProgram(const BenchDirectories& dirs)
{
    if (!installed("mc")) return {};
    const std::string home = dirs.root + "/peer-home";
    std::error_code ignored;
    for (const char* sub : {"/.config", "/.local/share", "/.cache"}) std::filesystem::create_directories(home + sub, ignored);
    return {"mc",
            {"mc", "-u", "-d", dirs.start},
            {.env = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config", "XDG_DATA_HOME=" + home + "/.local/share",
                     "XDG_CACHE_HOME=" + home + "/.cache", "SHELL=/bin/sh"},
             .workingDirectory = dirs.start},
            panelsShown,
            16};
}

BenchProgram nnnProgram(const BenchDirectories& dirs)
{
    if (!installed("nnn")) return {};
    const std::string home = dirs.root + "/nnn-home";
    std::error_code ignored;
    for (const char* sub : {"/.config", "/.local/share", "/.cache"}) std::filesystem::create_directories(home + sub, ignored);
    const std::string dir = dirs.start;
    return {"nnn",
            {"nnn", dir},
            {.env = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config", "XDG_DATA_HOME=" + home + "/.local/share",
                     "XDG_CACHE_HOME=" + home + "/.cache", "SHELL=/bin/sh"},
             .workingDirectory = dir},
            [dir](const PtyTerminal& t) { return nnnListShown(t, dir); },
            21};
}

std::vector<BenchProgram> peerPrograms(const BenchDirectories& dirs) { return {peerProgram(dirs), nnnProgram(dirs)}; }
