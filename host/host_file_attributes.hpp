// What a file carries besides its bytes: owner, mode, extended attributes (POSIX ACLs are
// among them) and, on FAT and NTFS drivers, the DOS attribute bits.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include "text/text.hpp"

constexpr uint32_t kDosHidden = 0x02;

// Gives the file open as toFd what the file at fromPath carries (fromStatus its lstat): owner
// where permitted (else the group where permitted), its mode with owner write, then every
// extended attribute the file system takes, then the DOS attributes. Reports nothing: what
// the file system or the user's rights refuse is left as the new file has it.
void copyFileAttributes(const std::string& fromPath, const struct stat& fromStatus, int toFd);
// The DOS attribute bits of an open file; none where the driver offers no way to them.
std::optional<uint32_t> readDosAttributes(int fd);
bool writeDosAttributes(int fd, uint32_t attributes);
// Sets the hidden bit of a file of the current directory (through the links a save
// follows) where the file system keeps DOS attributes; elsewhere nothing. Reports nothing.
struct HostDirectory;
void hostHideFile(const HostDirectory& directory, const Text& name);
void hostHideFile(const Text& name);
