/*
 * Sets up file system faults for a test, runs the program under a private root, and judges how it
 * ended. A successful tmpfs mount is recorded in a list that teardown later undoes; filling the
 * disk or remounting read-only then works on such a mount. For a sealed run, the start options
 * wrap the binary in unshare and a shell script, which builds the new root from bind mounts before
 * it hands over with exec.
 */
#include "e2e/fault_fixture.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Run by /bin/sh inside a fresh mount namespace, whose mounts vanish with the program.
// $1 sealed root, $2 tree, $3 home, $4 start directory below the tree, $5 the binary, then
// its arguments. Only the tree, home and the sealed root's own folder are writable. The
// sealed root may hold the skeleton of an earlier run.
const char* const kSealScript = R"sh(set -e
r=$1 tree=$2 home=$3 dir=$4 binary=$5
shift 5
bindReadOnly() { mount --bind "$1" "$2"; mount -o remount,bind,ro "$2"; }
for d in usr etc dev proc bin sbin lib lib32 lib64; do
  if [ -L "/$d" ]; then ln -sfn "$(readlink "/$d")" "$r/$d"
  elif [ -d "/$d" ]; then mkdir -p "$r/$d"; bindReadOnly "/$d" "$r/$d"; fi
done
mkdir -p "$r/tree" "$r/home"
mount --bind "$tree" "$r/tree"
mount --bind "$home" "$r/home"
: > "$r/talvo2"
bindReadOnly "$binary" "$r/talvo2"
exec chroot "$r" /bin/sh -c 'cd "/tree/$0" && exec /talvo2 "$@"' "$dir" "$@"
)sh";

}  // namespace

void FaultTest::TearDown() {
    // Newest first, because a later mount may sit inside an earlier one. A mount that is still
    // busy is detached lazily instead.
    for (auto mount = mounts_.rbegin(); mount != mounts_.rend(); ++mount)
        if (umount2(mount->c_str(), 0) != 0) umount2(mount->c_str(), MNT_DETACH);
    mounts_.clear();
    E2ETest::TearDown();
}

int FaultTest::tryMountTmpfs(const std::string& relative, const std::string& options) {
    const std::string path = at(relative);
    // The result is ignored since the directory may exist already; if it could not be made, the
    // mount below reports an errno.
    mkdir(path.c_str(), 0755);
    if (mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) return errno;
    // Recorded only after success, so TearDown never unmounts a path that failed to mount.
    mounts_.push_back(path);
    return 0;
}

int FaultTest::tryRemountReadOnly(const std::string& relative) {
    return mount(nullptr, at(relative).c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0 ? 0 : errno;
}

bool FaultTest::fill(const std::string& relative) {
    const int fd = open(at(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const std::string block(4096, '\0');
    // A short write still counts as progress; with size=64k at most 16 blocks fit.
    while (write(fd, block.data(), block.size()) > 0) {}
    // Taken before close, which may overwrite errno.
    const int error = errno;
    close(fd);
    return error == ENOSPC;
}

bool FaultTest::sealedRootAvailable() {
    return std::system("unshare -m true >/dev/null 2>&1") == 0;
}

StartOptions FaultTest::sealedStart(const std::string& directory, std::vector<std::string> env) {
    const std::string sealed = base + "/sealed";
    // EEXIST is fine: an earlier start in the same test may have made the folder.
    if (mkdir(sealed.c_str(), 0755) != 0 && errno != EEXIST) ADD_FAILURE() << "mkdir " << sealed << ": " << strerror(errno);
    env.insert(env.end(), {"HOME=/home", "XDG_CONFIG_HOME=/home/.config"});
    // E2ETest::start appends the binary and its arguments: they become $5 and on.
    return StartOptions{.args = {}, .env = env,
                        .wrapper = {"unshare", "-m", "/bin/sh", "-c", kSealScript, "seal", sealed, root, home,
                                    directory}};
}

std::string FaultTest::readHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void quitWithoutSaving(PtyTerminal& t) {
    // Esc either ends the program or raises the question, so wait for whichever comes and answer
    // only if it still runs.
    t.type("<Esc>");
    if (t.waitUntil([&] { return t.exited() || bottomRow(t).starts_with("WARNING: Descriptionfile not saved."); },
                    5000, "the end or the exit question"))
        if (!t.exited()) t.type("n");
}

void expectCleanEnd(PtyTerminal& t, int exitCode) {
    ASSERT_TRUE(t.waitForExit());
    EXPECT_EQ(t.termSignal(), 0);
    EXPECT_EQ(t.exitCode(), exitCode);
    EXPECT_TRUE(t.lineModeAndEcho()) << t.termiosState();
    EXPECT_FALSE(t.altScreen());
}

std::string occurrences(const std::string& bytes, const std::vector<std::string>& needles) {
    // The search resumes one byte on, so overlapping matches count: "aa" in "aaa" gives bytes 0
    // and 1.
    std::string found;
    for (const std::string& needle : needles)
        for (size_t at = bytes.find(needle); at != std::string::npos; at = bytes.find(needle, at + 1))
            found += "byte " + std::to_string(at) + ": " + testing::PrintToString(needle) + "\n";
    return found;
}
