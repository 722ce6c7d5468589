// Directory tests: the console fixture with fresh settings and the path read from the system.
#pragma once
#include <memory>
#include <vector>
#include "directory/entry_table.hpp"
#include "support/console_fixture.hpp"

class DirectoryTest : public ConsoleFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // True when some row of the screen contains the UTF-8 text.
    bool screenShows(const std::string& utf8Text) const;
};

// A table holding these names in this order; nothing is read from disk.
std::unique_ptr<EntryTable> tableOf(const std::vector<Text>& names);
// The row of that exact name; fails the test when there is none.
DirEntry& entryNamed(EntryTable& table, const Text& name);
