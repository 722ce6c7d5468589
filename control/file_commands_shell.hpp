// Files moved, copied and removed from the shell with their descriptions: each carries the
// description (and other programs' data after 0x04) between the DESCRIPT.ION files of the
// directories involved, in each file's own encoding. The arguments and exit statuses are
// those of mv, cp and rm with -f: no questions; -r and -n are their operands (recursive, dry
// run), never the editor's switches. Each takes the arguments after its option.
// The order of the steps, and their undo, are those of directory/described_file_moves; a
// failed operand is named on stderr.
#pragma once
#include <string>
#include <vector>

// --mv [-n] SRC... DST
int moveFiles(const std::vector<std::string>& args);
// --cp [-r] [-n] SRC... DST
int copyFiles(const std::vector<std::string>& args);
// --rm [-r] [-n] FILE...
int removeFiles(const std::vector<std::string>& args);
