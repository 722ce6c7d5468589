// The advisory lock every TALVO2 process takes on a directory while it saves (or reads,
// changes and saves) the directory's description file: flock on the directory itself, which
// needs no write access and no new file. A lock the process already holds is counted, not
// waited for, so a save inside a held lock does not wait for itself.
#pragma once
#include <string>
#include <vector>

// The directories one lock took (slots of the process's held locks); held is false where a
// file system refused the lock, and the save relies on its own checks alone there.
struct DirectoryLock {
    std::vector<int> slots;
    bool held = true;
};
// Waits for the locks of the directories, taken in the order of (device, inode) so that two
// processes that need the same two never wait for each other. A directory not yet held while
// the process already holds others is only tried: waiting there could close a circle.
DirectoryLock hostLockDirectories(const std::vector<std::string>& paths);
void hostUnlockDirectories(DirectoryLock& lock);
// The directory that holds the file the name leads to, following links as a save does; the
// name's own directory when the path cannot be followed.
std::string hostDirectoryOfSavedFile(const std::string& name);
