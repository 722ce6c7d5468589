// Directory tests: the console fixture and a few helpers for tables and screens.
#pragma once
#include <memory>
#include <vector>
#include "state/entry_table.hpp"
#include "support/console_fixture.hpp"

class DirectoryTest : public ConsoleFixture {
protected:
    // True when some row of the screen contains the UTF-8 text.
    bool screenShows(const std::string& utf8Text) const;
    // True when no row of the screen holds anything but blanks.
    bool screenBlank() const;
};

// A table holding these names in this order; nothing is read from disk.
std::unique_ptr<EntryTable> tableOf(const std::vector<Text>& names);
// The row of that exact name; fails the test when there is none.
DirEntry& entryNamed(EntryTable& table, const Text& name);
