/*
 * Takes and gives back exclusive flock locks on directories, counted per process. A table of held
 * directories, found by device and inode, is shared by all calls, and a DirectoryLock stores
 * indexes into it. Locking opens the paths in sorted order, raises the count of those already held
 * and locks the others; unlocking lowers the counts and closes a descriptor when its count reaches
 * zero.
 */
#include "host/host_file_writing.hpp"
#include "host/host_directory_lock.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include "host/host_link_walk.hpp"

namespace {

struct HeldDirectory {
    dev_t device = 0;
    ino_t inode = 0;
    int fd = -1;
    int count = 0;   // 0: a free slot
};

// Entries are reused but never erased, because each DirectoryLock refers to them by index.
std::vector<HeldDirectory>& heldDirectories()
{
    static std::vector<HeldDirectory> held;
    return held;
}

// The descriptor has no owner that closes it: it must end up in the table or be closed by hand.
struct Wanted {
    int fd = -1;
    struct stat status {};
};

int heldSlotOf(const struct stat& st)
{
    const std::vector<HeldDirectory>& held = heldDirectories();
    // The count is tested first, as a freed slot holds no directory.
    for (size_t i = 0; i < held.size(); ++i)
        if (held[i].count > 0 && held[i].device == st.st_dev && held[i].inode == st.st_ino) return static_cast<int>(i);
    return -1;
}

bool anyHeld()
{
    const std::vector<HeldDirectory>& held = heldDirectories();
    return std::any_of(held.begin(), held.end(), [](const HeldDirectory& h) { return h.count > 0; });
}

int keepSlot(const Wanted& wanted)
{
    std::vector<HeldDirectory>& held = heldDirectories();
    const HeldDirectory entry{wanted.status.st_dev, wanted.status.st_ino, wanted.fd, 1};
    for (size_t i = 0; i < held.size(); ++i)
        if (held[i].count == 0) {
            held[i] = entry;
            return static_cast<int>(i);
        }
    held.push_back(entry);
    return static_cast<int>(held.size() - 1);
}

// EINTR retried; a refusal by the file system (NFS without write access, some FUSE drivers)
// or a busy lock that is only tried gives false.
bool takeLock(int fd, bool wait)
{
    while (flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0)
        if (errno != EINTR) return false;
    return true;
}

std::vector<Wanted> openedInOrder(const std::vector<std::string>& paths)
{
    std::vector<Wanted> wanted;
    for (const std::string& path : paths) {
        Wanted w;
        w.fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (w.fd >= 0 && fstat(w.fd, &w.status) == 0) wanted.push_back(w);
        else if (w.fd >= 0) close(w.fd);
    }
    std::sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) {
        return a.status.st_dev != b.status.st_dev ? a.status.st_dev < b.status.st_dev : a.status.st_ino < b.status.st_ino;
    });
    return wanted;
}

}  // namespace

DirectoryLock hostLockDirectories(const std::vector<std::string>& paths)
{
    DirectoryLock lock;
    // Settled before the loop, so locks taken by this very call do not turn its later waits into
    // mere tries.
    const bool wait = !anyHeld();
    for (const Wanted& w : openedInOrder(paths)) {
        const int slot = heldSlotOf(w.status);
        // Two spellings of one directory add a single count, matching the single decrement that
        // unlocking makes for a slot.
        if (slot >= 0 && std::find(lock.slots.begin(), lock.slots.end(), slot) == lock.slots.end()) {
            ++heldDirectories()[slot].count;
            lock.slots.push_back(slot);
        }
        if (slot >= 0) {
            // An flock belongs to the open file it was taken through, so closing this second
            // opening leaves the held lock in place.
            close(w.fd);
            continue;
        }
        if (!takeLock(w.fd, wait)) {
            close(w.fd);
            // The remaining directories are still tried, and those locked stay in slots: the
            // caller has to unlock even when held is false.
            lock.held = false;
            continue;
        }
        lock.slots.push_back(keepSlot(w));
    }
    return lock;
}

void hostUnlockDirectories(DirectoryLock& lock)
{
    std::vector<HeldDirectory>& held = heldDirectories();
    for (int slot : lock.slots) {
        HeldDirectory& h = held[slot];
        if (--h.count > 0) continue;
        close(h.fd);   // the last descriptor of the open file: the lock goes with it
        h = HeldDirectory{};
    }
    // With the slots emptied, unlocking the same object again changes nothing.
    lock.slots.clear();
}

std::string hostDirectoryOfSavedFile(const std::string& name)
{
    WalkedPath walked;
    return directoryOf(walkPath(name, walked) ? walked.path : name);
}
