// What the shell options share: a directory read as the editor's pass reads it, the lookup of
// a FILE, the words on standard error, and saving in rounds under the directory's lock.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "directory/description_writer.hpp"
#include "directory/entry_lookup.hpp"
#include "host/host_directory_lock.hpp"
#include "state/entry_table.hpp"
#include "text/text.hpp"

namespace shell {

// A FILE argument: the directory whose DESCRIPT.ION holds it, and its own name.
struct FilePlace {
    std::string directory;
    std::string name;
};
// "DIR/" (as completion writes a directory) is the directory DIR itself.
FilePlace placeOf(std::string file);
// "talvo2: what" on standard error.
void complain(const std::string& what);
std::string bytesOf(const Text& text);
// The directory (relative to where the command started) made current, listed and its
// descriptions read; nullptr when it cannot be listed (said on stderr). With lock, the
// directory's save lock is taken first.
std::unique_ptr<EntryTable> readDirectory(const std::string& directory, std::vector<Text>* foreignNames = nullptr,
                                          DirectoryLock* lock = nullptr);
// The row of exactly this name; -1 for none, ".", "..".
int rowNamed(const EntryLookup& lookup, const std::string& name);
int rowNamed(const EntryTable& table, const std::string& name);
// To a terminal, a text as the list draws it; to a pipe, as stored.
std::string shown(const Text& text, bool terminal);
// Each name on a line of its own on standard output, shown as shown() shows it.
void printNames(const std::vector<Text>& names);
// The editor's start settings and the INI file, with --page taken out of args as the command
// line's /P; remembers where the command started. False when --page names no code page.
bool prepare(std::vector<std::string>& args);
// The file could not be read: said on stderr.
void complainUnreadable(const EntryTable& table);
// The editor's words for a save that failed; empty after a success.
std::string saveFailure(const DescriptionSave& save);
// DIR's description file as the user would name it.
std::string descriptionFileIn(const std::string& directory);
// One read, change and save under the lock: sets changed when the file was changed by
// another program since it was read (nothing written); returns the exit status.
using SaveRound = std::function<int(DirectoryLock& lock, bool& changed)>;
// Runs round again while changed, a few times, then gives up on file (notDone, on stderr).
int inRounds(const std::string& file, const char* notDone, const SaveRound& round);
// A new or all-ASCII file that a text takes beyond ASCII: UTF-8 with a byte order mark with
// utf8 or where the locale suggests no page, else the locale's page when it holds the text.
// False (said on stderr, naming file) otherwise.
bool chooseWidenedEncoding(EntryTable& table, const std::string& file, bool utf8);

}  // namespace shell
