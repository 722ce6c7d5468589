// Files moved, copied and removed with their descriptions: each carries the description (and
// other programs' data after 0x04) between the DESCRIPT.ION files of the directories
// involved, in each file's own encoding. Paths are relative to the working directory, which
// no step changes: the tables are read and saved through their directories' descriptors.
//
// The order for one move or copy, with the ending signals held until its last step:
//   1. under the lock of both directories, the target's DESCRIPT.ION gets the new line (a
//      move within one directory renames the line in this one save);
//   2. the file is renamed (or, to another file system, copied);
//   3. a move to another directory drops the source's line;
//   4. a move to another file system removes the source.
// A step that fails undoes the ones before it, newest first; only SIGKILL between steps can
// leave the description in both files (a line --prune takes away), never a file without its
// description. A removal drops the line first, then removes, and puts the line back when the
// file is still there. Each returns the reason of a failure, empty on success; a step that
// could not be undone is added to it.
#pragma once
#include <string>
#include "directory/directory_tables.hpp"

enum class CarryKind { Move, Copy };

// One file or directory to its target path (recursive: a directory's copy holds all of it);
// page: the tables' pageSetting.
std::string carryDescribedFile(CarryKind kind, const std::string& source, const std::string& target, bool recursive,
                               const PageSetting& page);
// Removes the file (a directory with all it holds when recursive) and its line.
std::string removeDescribedFile(const std::string& path, bool recursive, const PageSetting& page);
// The last name of a path, its trailing slashes ignored.
std::string lastPathName(const std::string& path);
