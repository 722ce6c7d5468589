/*
 * Keeps the host paths of parked files whose descriptions were taken over, until they are removed
 * or forgotten. The list lives only in memory, so forgetting it leaves the files on disk.
 */
#include "state/parked_files.hpp"

#include <vector>
#include "host/host_files.hpp"
#include "host/host_private_file.hpp"
#include "host/host_state_files.hpp"

namespace {

std::vector<std::string> takenParkedFiles;

}  // namespace

std::string parkedFileOfCurrentDirectory() { return parkedFilePath(hostCurrentDirBytes()); }

void rememberTakenParkedFile(const std::string& hostPath) { takenParkedFiles.push_back(hostPath); }

void removeTakenParkedFiles(const std::string& justWritten)
{
    // The file just written may be on the list itself; removing it would lose the descriptions it
    // now holds.
    for (const std::string& path : takenParkedFiles)
        if (path != justWritten) hostRemovePrivateFile(path);
    takenParkedFiles.clear();
}

bool anyTakenParkedFiles() { return !takenParkedFiles.empty(); }

void forgetTakenParkedFiles() { takenParkedFiles.clear(); }
