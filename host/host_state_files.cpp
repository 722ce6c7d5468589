/*
 * Percent-encodes a directory's host path, cuts the result into pieces that fit NAME_MAX, and puts
 * the parked files directory in front.
 */
#include "host/host_state_files.hpp"

#include <climits>

namespace {

constexpr size_t kFolderPiece = 240;

bool keptAsItIs(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

std::string percentEncoded(std::string_view bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char byte : bytes) {
        // Unsigned, so that a byte from 0x80 up cannot give hex a negative index.
        const auto c = static_cast<unsigned char>(byte);
        if (keptAsItIs(c)) out += byte;
        else out += {'%', hex[c >> 4], hex[c & 15]};
    }
    return out;
}

} // namespace

std::string parkedFileName(std::string_view directoryHostPath)
{
    std::string rest = percentEncoded(directoryHostPath);
    std::string name;
    // 600 encoded characters become 240, 240 and 120; the '+' keeps a folder from clashing with a
    // parked file.
    while (rest.size() > NAME_MAX) {
        name += rest.substr(0, kFolderPiece) + "+/";
        rest.erase(0, kFolderPiece);
    }
    return name + rest;
}

std::string parkedFilePath(std::string_view directoryHostPath)
{
    const std::string directory = parkedFilesDirectory();
    // With an empty directory the join would point into the root.
    return directory.empty() ? "" : directory + "/" + parkedFileName(directoryHostPath);
}
