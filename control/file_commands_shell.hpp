// Files moved, copied and removed from the shell with their descriptions: each carries the
// description (and other programs' data after 0x04) between the DESCRIPT.ION files of the
// directories involved, in each file's own encoding. The arguments and exit statuses are
// those of mv, cp and rm with -f: no questions; -r and -n are their operands (recursive, dry
// run), never the editor's switches. Each takes the arguments after its option.
//
// The order for one operand, with the ending signals held until its last step:
//   1. under the lock of both directories, the target's DESCRIPT.ION gets the new line (a
//      move within one directory renames the line in this one save);
//   2. the file is renamed (or, to another file system, copied);
//   3. a move to another directory drops the source's line;
//   4. a move to another file system removes the source.
// A step that fails undoes the ones before it, newest first, and the operand is named on
// stderr; only SIGKILL between steps can leave the description in both files (a line --prune
// takes away), never a file without its description. --rm drops the line first, then
// removes, and puts the line back when the file is still there.
#pragma once
#include <string>
#include <vector>

// --mv [-n] SRC... DST
int moveFiles(const std::vector<std::string>& args);
// --cp [-r] [-n] SRC... DST
int copyFiles(const std::vector<std::string>& args);
// --rm [-r] [-n] FILE...
int removeFiles(const std::vector<std::string>& args);
