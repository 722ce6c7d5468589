// What the shell options share: a directory read as the editor's pass reads it, the lookup of
// a FILE, the words on standard error, and saving in rounds under the directory's lock.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "directory/description_writer.hpp"
#include "directory/directory_tables.hpp"
#include "directory/entry_lookup.hpp"
#include "host/host_directory_lock.hpp"
#include "state/entry_table.hpp"
#include "text/text.hpp"

namespace shell {

// "talvo2: what" on standard error.
void complain(const std::string& what);
std::string bytesOf(const Text& text);
// The directory (relative to where the command started) opened, listed and its descriptions
// read (readDirectoryTable); nullptr when it cannot be listed (said on stderr). With lock, the
// directory's save lock is taken first.
std::unique_ptr<EntryTable> readDirectory(const std::string& directory, std::vector<Text>* foreignNames = nullptr,
                                          DirectoryLock* lock = nullptr);
// To a terminal, a text as the list draws it; to a pipe, as stored.
std::string shown(const Text& text, bool terminal);
// Each name on a line of its own on standard output, shown as shown() shows it.
void printNames(const std::vector<Text>& names);
// The editor's start settings and the INI file, with --page taken out of args as the command
// line's /P. False when --page names no code page.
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
// Runs round again while changed, kSaveRounds times, then gives up on file (notDone, on stderr).
int inRounds(const std::string& file, const char* notDone, const SaveRound& round);
// A new or all-ASCII file that a text takes beyond ASCII: widened as unaskedWidening chooses,
// for the save's SaveEncoding. False (said on stderr, naming file) where the page cannot hold it.
bool chooseWidenedEncoding(EntryTable& table, const std::string& file, bool utf8, std::optional<FileEncoding>& widened);

}  // namespace shell
