// The host file system seen through the program's drive-and-backslash model.
// "/" is drive C: (number 3), the only drive; "\home\alice" on C: is "/home/alice".
#pragma once
#include <cstdint>
#include <string>
#include "host/pc_error.hpp"
#include "text/text.hpp"

// Current drive (always 3, C:) and the drive map (bit 2 only).
void hostQueryCurrentDisk(uint32_t& drive, uint32_t& driveMap);
// The current directory without drive and leading backslash, "" at the root,
// separators as backslashes ("home\alice"). Never changes it: a working directory that was
// removed is still reported, from the host bytes last seen.
Text hostQueryCurrentDir(uint32_t drive);
// Only drive C: exists; other numbers change nothing.
void hostSetDefaultDisk(uint32_t drive);
// A program path: "\" and "/" as separators; relative paths start at the current directory.
// Returns false when the directory could not be made current.
bool hostSetCurrentDir(const Text& path);
// Host path bytes taken as they are (a backslash is a character). False when refused.
bool hostSetCurrentDirBytes(const std::string& hostPath);
// The host bytes of the current directory ("/tmp/a\b"), also after it was removed.
std::string hostCurrentDirBytes();
// The last name of the current directory's host path, "" at the root.
Text hostCurrentDirName();

// Where a move would lead: host path bytes, and NoError or the search's error code there.
struct HostDirTarget {
    std::string path;
    PcError error = PcError::NoError;
};
// Enter on an entry of the current directory: that entry's own bytes; ".." the parent, or
// its nearest existing ancestor when it is gone. A name holding a backslash is refused
// (PathNotFound).
HostDirTarget hostEntryTarget(const Text& name);
// Re-reading: the current directory, or its nearest existing ancestor when it was removed.
HostDirTarget hostRereadTarget();
// Holds the current directory open (one at a time), to come back to it without its path.
void hostRememberCurrentDir();
// Makes the remembered directory current again; false when none is held or it is refused.
bool hostReturnToRememberedDir();

// Host path bytes of a program path ("\home\x" -> "/home/x"; "C:" prefix accepted).
std::string hostPathBytes(const Text& programPath);
// Host bytes of a name in the current directory.
std::string hostNameBytes(const Text& name);
// directory/name with one slash between them ("/" and "x" give "/x", "a/" and "x" "a/x").
std::string hostJoinedPath(const std::string& directory, const std::string& name);
// The host path of a name in the current directory ("/tmp/a\b/x"): the directory's own bytes.
std::string hostEntryPath(const Text& name);
