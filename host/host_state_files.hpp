// Where descriptions go that could not be parked beside DESCRIPT.ION.
#pragma once
#include <string>
#include <string_view>

// "$XDG_STATE_HOME/talvo2/unsaved", with "~/.local/state" when XDG_STATE_HOME is unset,
// empty or relative; the home is $HOME when absolute, else the user's home in the password
// database; "" when neither is an absolute path.
std::string parkedFilesDirectory();
// The parked file of a directory, inside parkedFilesDirectory(): the directory's host path
// with every byte but a-z, 0-9, '-', '.' and '_' written as %XX ("/tmp/A b" gives
// "%2Ftmp%2F%41%20b"), so each directory has its own name, also where the state directory
// does not tell upper from lower case, and the name gives the path back. A name too long for
// one file name is cut into folders of 240 characters, each ending in '+' (which the encoding
// never writes otherwise). "" when there is no parked files directory.
std::string parkedFilePath(std::string_view directoryHostPath);
// The file name part of parkedFilePath, without the directory in front.
std::string parkedFileName(std::string_view directoryHostPath);
// The name earlier versions gave: upper-case letters as they are.
std::string legacyParkedFileName(std::string_view directoryHostPath);

// A parked file's place in the state directory: the open folder it lies in (-1 for none) and
// its name there; path names it whole, for the user. refusal says why a folder of the state
// directory was not used ("<path>: it is a symbolic link"), "" when there was none to use.
struct ParkingPlace {
    int folder = -1;
    std::string name;
    std::string path;
    std::string refusal;
};
// With create, the state directory and the folders of a long name are made (0700) where
// missing; every one of them is held private (hostOpenPrivateDirectoryAt), what else lies at
// a folder's name is renamed aside.
ParkingPlace openParkingPlace(const std::string& fileName, bool create);
// When the state directory cannot be used: a new private folder "talvo2-unsaved-XXXXXX" in
// $TMPDIR (when absolute), else /tmp, with the name DESCRIPT.ION.unsaved in it.
ParkingPlace openFallbackParkingPlace();
void closeParkingPlace(ParkingPlace& place);
