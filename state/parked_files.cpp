/*
 * Collects the paths of parked files as they are taken and later removes those files together,
 * sparing the one just written.
 */
#include "state/parked_files.hpp"

#include <vector>
#include "host/host_private_file.hpp"

namespace {

std::vector<std::string> takenParkedFiles;

}  // namespace

void rememberTakenParkedFile(const std::string& hostPath) { takenParkedFiles.push_back(hostPath); }

void removeTakenParkedFiles(const std::string& justWritten)
{
    for (const std::string& path : takenParkedFiles)
        if (path != justWritten) hostRemovePrivateFile(path);
    // The spared path is forgotten too, so a repeated call removes nothing.
    takenParkedFiles.clear();
}

bool anyTakenParkedFiles() { return !takenParkedFiles.empty(); }

void forgetTakenParkedFiles() { takenParkedFiles.clear(); }
