#include "directory_fixture.hpp"
#include "screen/screen_primitives.hpp"
#include "state/current_path.hpp"
#include "state/program_settings.hpp"

std::unique_ptr<EntryTable> tableOf(const std::vector<Text>& names)
{
    auto table = std::make_unique<EntryTable>();
    for (const Text& name : names) {
        DirEntry& entry = table->entries[table->count++];
        entry.name = name;
        entry.date = U"01.01.80";
        entry.time = U"00:00";
    }
    return table;
}

DirEntry& entryNamed(EntryTable& table, const Text& name)
{
    for (int i = 0; i < table.count; ++i)
        if (table.entries[i].name == name) return table.entries[i];
    ADD_FAILURE() << "no entry " << utf8(name);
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
