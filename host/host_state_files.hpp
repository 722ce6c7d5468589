// Where descriptions go that could not be parked beside DESCRIPT.ION.
#pragma once
#include <string>
#include <string_view>

// "$XDG_STATE_HOME/talvo2/unsaved", with "~/.local/state" when XDG_STATE_HOME is unset,
// empty or relative; "" when the home directory is not known as an absolute path either.
std::string parkedFilesDirectory();
// The parked file of a directory, inside parkedFilesDirectory(): the directory's host path
// with every byte but A-Z, a-z, 0-9, '-', '.' and '_' written as %XX ("/tmp/a b" gives
// "%2Ftmp%2Fa%20b"), so each directory has its own name and the name gives the path back.
// A name too long for one file name is cut into folders of 240 characters, each ending in
// '+' (which the encoding never writes otherwise). "" when there is no parked files directory.
std::string parkedFilePath(std::string_view directoryHostPath);
// The file name part of parkedFilePath, without the directory in front.
std::string parkedFileName(std::string_view directoryHostPath);
