/*
 * Turns a directory's host path into the name of its parked file and opens the folder that file
 * belongs in. The path is percent-encoded into one flat name, which is cut into nested folders
 * when it is too long for one directory entry. Opening then goes down one descriptor at a time
 * through the private directories, so each step is checked relative to the folder already held. A
 * ParkingPlace carries the last descriptor, which the caller gives back with closeParkingPlace.
 */
#include "host/host_state_files.hpp"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include "host/host_environment.hpp"
#include "host/host_private_file.hpp"

namespace {

constexpr size_t kFolderPiece = 240;

bool keptAsItIs(unsigned char c, bool keepUpperCase)
{
    return (keepUpperCase && c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.' || c == '_';
}

// The slash and the percent sign are encoded too, so different paths give different names. Without
// keepUpperCase, "/srv/Data" becomes "%2Fsrv%2F%44ata", which stays distinct from "/srv/data" even
// where file names ignore case.
std::string percentEncoded(std::string_view bytes, bool keepUpperCase)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (keptAsItIs(c, keepUpperCase)) out += byte;
        else out += {'%', hex[c >> 4], hex[c & 15]};
    }
    return out;
}

std::string cutIntoFolders(std::string rest)
{
    std::string name;
    // With a NAME_MAX of 255, 500 bytes become two folders of 240 bytes plus "+" and a file name
    // of 20. The encoding never yields a "+", so a folder can't take the name of a parked file.
    while (rest.size() > NAME_MAX) {
        name += rest.substr(0, kFolderPiece) + "+/";
        rest.erase(0, kFolderPiece);
    }
    return name + rest;
}

// Opens each folder of a relative name below directory; the last piece is the file's name.
ParkingPlace walkFolders(int directory, const std::string& root, const std::string& fileName, bool create)
{
    // Takes over the directory descriptor: the loop closes each folder once the next was tried,
    // and only the last stays open. For "A+/B" it opens "A+" and leaves "B" as the name, while
    // path keeps the full form.
    ParkingPlace place{.folder = directory, .name = fileName, .path = root + "/" + fileName, .refusal = {}};
    for (size_t slash; place.folder >= 0 && (slash = place.name.find('/')) != std::string::npos;) {
        const std::string piece = place.name.substr(0, slash);
        std::string refusal;
        int next = hostOpenPrivateDirectoryAt(place.folder, piece, create, refusal);
        // Inside the private state directory whatever holds the name is moved out of the way.
        if (next < 0 && create && !refusal.empty() && hostMoveAsideAt(place.folder, piece))
            next = hostOpenPrivateDirectoryAt(place.folder, piece, create, refusal);
        close(place.folder);
        place.folder = next;
        place.name.erase(0, slash + 1);
    }
    return place;
}

} // namespace

std::string parkedFileName(std::string_view directoryHostPath)
{
    return cutIntoFolders(percentEncoded(directoryHostPath, false));
}

std::string legacyParkedFileName(std::string_view directoryHostPath)
{
    return cutIntoFolders(percentEncoded(directoryHostPath, true));
}

std::string parkedFilePath(std::string_view directoryHostPath)
{
    const std::string directory = parkedFilesDirectory();
    return directory.empty() ? "" : directory + "/" + parkedFileName(directoryHostPath);
}

// The folders above "talvo2" are the user's choice and may be links; "talvo2" and
// "unsaved" are the program's own and are held private.
ParkingPlace openParkingPlace(const std::string& fileName, bool create)
{
    const std::string unsaved = parkedFilesDirectory();
    if (unsaved.empty()) return {};
    const std::string talvo2 = unsaved.substr(0, unsaved.rfind('/'));
    const std::string above = talvo2.substr(0, talvo2.rfind('/'));
    if (create && !makeParentDirectories(talvo2)) return {};
    int folder = open(above.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const std::string& path : {talvo2, unsaved}) {
        if (folder < 0) return {};
        std::string refusal;
        // Each step passes a single name, relative to the folder just opened, so a link put in
        // place of either directory is refused rather than followed.
        const int next = hostOpenPrivateDirectoryAt(folder, path.substr(path.rfind('/') + 1), create, refusal);
        close(folder);
        if (next < 0) return {.folder = -1, .name = {}, .path = {}, .refusal = refusal.empty() ? "" : path + ": " + refusal};
        folder = next;
    }
    return walkFolders(folder, unsaved, fileName, create);
}

ParkingPlace openFallbackParkingPlace()
{
    const char* tmp = std::getenv("TMPDIR");
    // A TMPDIR that is unset, empty or relative falls back to /tmp.
    std::string folder = (tmp != nullptr && tmp[0] == '/' ? std::string(tmp) : std::string("/tmp")) +
                         "/talvo2-unsaved-XXXXXX";
    // mkdtemp writes the chosen letters into folder itself, so the lines below use the real name.
    if (mkdtemp(folder.data()) == nullptr) return {};   // mode 0700, made new
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return {.folder = fd, .name = "DESCRIPT.ION.unsaved", .path = folder + "/DESCRIPT.ION.unsaved", .refusal = {}};
}

void closeParkingPlace(ParkingPlace& place)
{
    if (place.folder >= 0) close(place.folder);
    place.folder = -1;
}
