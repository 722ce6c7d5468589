/*
 * Gives each host file test its own directory as working directory and removes it afterwards, and
 * supplies helpers to write, read and count files and to run code as an unprivileged user. Setup
 * remembers the previous directory so that teardown can leave the tree before deleting it. A mount
 * test may put a tmpfs inside the tree; its teardown detaches that first and then calls the base
 * teardown.
 */
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "host_fixture.hpp"
#include "support/temp_dir.hpp"
#include "text/utf8_codec.hpp"

namespace {

// A zero result lets the walk go on; a failed removal returns nonzero and ends it.
int removeEntry(const char* path, const struct stat*, int, FTW*)
{
    return remove(path);
}

std::string currentDirectory()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "/";
}

// Mounts vanish with the test process even if a test dies before its TearDown.
void enterPrivateMountNamespace()
{
    // Tried once per process, whether or not it succeeds.
    static bool done = false;
    if (done) return;
    done = true;
    // Without private propagation, mounts made here could still spread to the namespace the
    // process came from.
    if (unshare(CLONE_NEWNS) == 0) mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
}

} // namespace

void HostDirTest::SetUp()
{
    root = makeTempDir("talvo2-host");
    ASSERT_FALSE(root.empty());
    chmod(root.c_str(), 0755);
    previous = currentDirectory();
    ASSERT_EQ(chdir(root.c_str()), 0);
}

void HostDirTest::TearDown()
{
    if (chdir(previous.c_str()) != 0) (void)!chdir("/");
    // Depth first, so a directory is empty when its turn comes; FTW_PHYS removes links without
    // walking into their targets.
    nftw(root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

bool MountTest::mountTmpfs(const std::string& name, const char* size)
{
    enterPrivateMountNamespace();
    const std::string dir = root + "/" + name;
    mkdir(dir.c_str(), 0755);
    const std::string options = std::string("size=") + size;
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    // Set only after a successful mount, so teardown knows whether there is one to detach.
    mountPoint = dir;
    return true;
}

bool MountTest::remountReadOnly()
{
    return mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

void MountTest::TearDown()
{
    if (!mountPoint.empty()) {
        (void)!chdir(root.c_str());
        umount2(mountPoint.c_str(), MNT_DETACH);
    }
    HostDirTest::TearDown();
}

void writeBytes(const std::string& path, std::string_view bytes, mode_t mode)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())) << path;
    close(fd);
    // Set last with chmod, so the umask does not trim it.
    chmod(path.c_str(), mode);
}

std::string readBytes(const std::string& path)
{
    std::string content;
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return "<missing>";
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) content.append(buffer, n);
    close(fd);
    return content;
}

bool pathExists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

int countNamesStartingWith(const std::string& dir, const std::string& prefix)
{
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return -1;
    int count = 0;
    while (const dirent* e = readdir(d))
        if (std::string_view(e->d_name).substr(0, prefix.size()) == prefix) ++count;
    closedir(d);
    return count;
}

int runAsNobody(const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // Groups go first and the user last: once the uid is given up, the process may no longer
        // change the others.
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(255);
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -2;
    // 255 is reserved for a failed change of identity, so a body must return 0 to 254.
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

Text bytesText(std::string_view hostBytes)
{
    return decodeUtf8Lossless(hostBytes);
}
