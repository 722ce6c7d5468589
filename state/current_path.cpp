/*
 * Keeps the drive, drive map, directory and display path in step with the host. Each change of
 * directory is asked of the host first, and refreshCurrentPath then reads back where it really
 * stands, so the globals are not set from the wished-for path.
 */
#include "state/current_path.hpp"

#include "host/host_paths.hpp"

uint32_t currentDrive = 0;
uint32_t driveMap = 0;
Text currentDirectory;
Text displayPath;

namespace {

constexpr size_t kFullPathLimit = 68;

char32_t driveLetter(uint32_t drive)
{
    return (drive >= 1 && drive <= 26) ? U'A' + (drive - 1) : U'?';
}

} // namespace

void refreshCurrentPath()
{
    hostQueryCurrentDisk(currentDrive, driveMap);
    const Text directory = hostQueryCurrentDir(currentDrive);
    // The root stays a single backslash; any other answer gets one in front, so "a\b" becomes
    // "\a\b".
    currentDirectory = directory == U"\\" ? directory : U"\\" + directory;
    displayPath = makeDisplayPath(currentDrive, currentDirectory);
}

Text makeDisplayPath(uint32_t drive, const Text& directory)
{
    const Text prefix = Text(1, driveLetter(drive)) + U":";
    if (directory.size() <= kFullPathLimit) return prefix + directory;
    // 2 + 31 + 5 + 32 = 70 characters. A directory of 69 loses its middle 6.
    return prefix + directory.substr(0, 31) + U"[...]" + directory.substr(directory.size() - 32);
}

int driveNumberFromLetter(char32_t letter)
{
    const char32_t upper = upperChar(letter);
    if (upper < U'A' || upper > U'Z') return -1;
    const int number = static_cast<int>(upper - U'A') + 1;
    // 'c' gives number 3 and tests bit 2 of the map from the last refresh.
    return (driveMap & (1u << (number - 1))) ? number : -1;
}

bool changeDirectory(uint32_t drive, const Text& path)
{
    Text target = path;
    if (target.size() >= 2 && target[0] == U'\\' && target[1] == U'\\') target.erase(0, 1);
    hostSetDefaultDisk(drive);
    const bool changed = hostSetCurrentDir(target);
    // Needed after a failure too: the drive may have changed although the path did not.
    refreshCurrentPath();
    return changed;
}

std::string entryHostPath(const Text& name)
{
    return hostEntryPath(name);
}

void changeToTarget(const HostDirTarget& target)
{
    hostSetCurrentDirBytes(target.path);
    refreshCurrentPath();
}

void returnToRememberedDirectory()
{
    hostReturnToRememberedDir();
    refreshCurrentPath();
}
