// Moving, copying and removing files and directory trees by path, for the shell's --mv, --cp
// and --rm. Each returns the host's reason on failure ("Permission denied"), empty on success.
#pragma once
#include <string>

enum class PathKind { None, File, Directory };
// What the path names, not following a last link (a link is a File).
PathKind hostPathKind(const std::string& path);
// True when both name the same file (the same device and inode).
bool hostSameFile(const std::string& a, const std::string& b);
// rename(2); crossDevice is set when the two lie on different file systems (nothing done).
std::string hostRenamePath(const std::string& from, const std::string& to, bool& crossDevice);
// Copies a file (its bytes, mode and, with keepTimes, its times), or a directory with all it
// holds when recursive; links are copied as links. An existing file at to is replaced.
std::string hostCopyPath(const std::string& from, const std::string& to, bool recursive, bool keepTimes);
// Why no file can be made in the directory (its write and search permission), empty when it can.
std::string hostCreateRefusal(const std::string& directory);
// True when path lies inside directory (or is it), links and ".." resolved.
bool hostPathWithin(const std::string& path, const std::string& directory);
// Removes a file, or a directory with all it holds when recursive.
std::string hostRemovePath(const std::string& path, bool recursive);
// The catchable ending signals are held back until hostReleaseEndingSignals: the steps
// between them are not cut apart by a Ctrl-C or a kill (only SIGKILL still ends them).
void hostHoldEndingSignals();
void hostReleaseEndingSignals();
