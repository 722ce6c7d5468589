/*
 * Builds tables without scanning a disk, finds a row by its exact name, and searches the screen's
 * text row by row.
 */
#include "directory_fixture.hpp"
#include "screen/screen_primitives.hpp"
#include "state/current_path.hpp"
#include "state/program_settings.hpp"

std::unique_ptr<EntryTable> tableOf(const std::vector<Text>& names)
{
    auto table = std::make_unique<EntryTable>();
    for (const Text& name : names) {
        DirEntry& entry = addEntry(*table, packText(name));
        // A packed FAT date with month 1 from bit 5 up, day 1 below and year 0: 33, or 1 January
        // 1980.
        entry.fatDate = (1 << 5) | 1;
        entry.fatTime = 0;
    }
    return table;
}

DirEntry& entryNamed(EntryTable& table, const Text& name)
{
    for (int i = 0; i < entryCount(table); ++i)
        if (entryName(table, table.entries[i]) == name) return table.entries[i];
    ADD_FAILURE() << "no entry " << utf8(name);
    // The reference returned must outlive the call; the failure is already recorded, so the test
    // runs on with this empty entry.
    static DirEntry none;
    return none;
}

bool DirectoryTest::screenBlank() const
{
    for (const std::string& row : screenText())
        if (row.find_first_not_of(' ') != std::string::npos) return false;
    return true;
}

bool DirectoryTest::screenShows(const std::string& utf8Text) const
{
    for (const std::string& row : screenText())
        if (row.find(utf8Text) != std::string::npos) return true;
    return false;
}
