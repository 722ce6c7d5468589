// A directory's table as the shell options and the carry of described files read it: opened
// (no chdir), listed, sorted, its descriptions read; the lookup of a FILE in it; and the rounds
// of read, change and save against another program that changes the file meanwhile.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "directory/entry_lookup.hpp"
#include "host/host_directory_lock.hpp"
#include "state/entry_table.hpp"

// A FILE argument: the directory whose DESCRIPT.ION holds it, and its own name.
struct FilePlace {
    std::string directory;
    std::string name;
};
// "DIR/" (as completion writes a directory) is the directory DIR itself; "x" is in ".".
FilePlace placeOf(std::string file);

// What reading a directory's table needs besides its path (from the working directory).
struct TableRead {
    // Names given rows when the listing lacks them (not, no longer or not yet there), so
    // that their lines are found.
    std::vector<std::string> names;
    std::vector<Text>* foreignNames = nullptr;   // as loadDescriptionFile takes it
    DirectoryLock* lock = nullptr;               // the directory's save lock, taken first
    PageSetting page;                            // the table's pageSetting
};
// The table, or nullptr with reason ("DIR: cannot enter the directory", "... list ...").
// A description the reader cut counts as unedited: the shell changes only what it is asked to.
std::unique_ptr<EntryTable> readDirectoryTable(const std::string& directory, std::string& reason,
                                               const TableRead& read = {});
// The row of exactly this name; -1 for none, ".", "..".
int rowNamed(const EntryLookup& lookup, const std::string& name);
int rowNamed(const EntryTable& table, const std::string& name);

// Rounds of read, change and save before giving up on a file that another program (one that
// takes no lock) keeps changing.
constexpr int kSaveRounds = 5;
// Runs round while it reports (true) that another program changed the file since it was
// read, at most kSaveRounds times; false when every round did.
bool inSaveRounds(const std::function<bool()>& round);
