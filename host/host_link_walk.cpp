#include "host/host_link_walk.hpp"

#include <cerrno>
#include <deque>
#include <unistd.h>
#include "host/host_paths.hpp"

namespace {

constexpr int MAX_LINK_HOPS = 40;   // the kernel's own limit for one path

void pushComponents(const std::string& path, std::deque<std::string>& rest)
{
    std::deque<std::string> parts;
    for (size_t start = 0; start <= path.size();) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    rest.insert(rest.begin(), parts.begin(), parts.end());
}

std::string joined(const std::string& dir, const std::string& name)
{
    return dir == "." ? name : hostJoinedPath(dir, name);
}

bool readLink(const std::string& path, std::string& target)
{
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) return false;
        if (static_cast<size_t>(n) < buffer.size()) {
            target.assign(buffer.data(), static_cast<size_t>(n));
            return !target.empty();
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Whoever may write a directory may plant a link there, and the owner of a directory can
// always write it: only a link of the follower's own or of root is trusted.
bool mayFollow(const struct stat& link)
{
    return link.st_uid == geteuid() || link.st_uid == 0;
}

} // namespace

// dir is always link-free, so a ".." after it is its real parent.
bool walkPath(const std::string& path, WalkedPath& walked)
{
    std::string dir = !path.empty() && path[0] == '/' ? "/" : ".";
    std::deque<std::string> rest;
    pushComponents(path, rest);
    for (int hops = 0; !rest.empty();) {
        const std::string name = rest.front();
        rest.pop_front();
        if (name == ".") continue;
        walked.path = joined(dir, name);
        walked.exists = lstat(walked.path.c_str(), &walked.status) == 0;
        if (!walked.exists) return errno == ENOENT && rest.empty();
        if (S_ISLNK(walked.status.st_mode)) {
            std::string target;
            walked.foreignLink = !mayFollow(walked.status);
            if (++hops > MAX_LINK_HOPS || walked.foreignLink || !readLink(walked.path, target)) return false;
            if (target[0] == '/') dir = "/";
            pushComponents(target, rest);
            continue;
        }
        if (rest.empty()) return true;
        if (!S_ISDIR(walked.status.st_mode)) return false;
        dir = walked.path;
    }
    // Only "." components: the directory itself, never a file to write.
    walked.path = dir;
    walked.exists = lstat(dir.c_str(), &walked.status) == 0;
    return walked.exists;
}
