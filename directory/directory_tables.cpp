/*
 * Reads a directory into a table for work on single files, splits a path into directory and name,
 * and repeats a save that another program disturbed. readDirectoryTable depends on its order:
 * open, lock, list, add the names asked for, sort, then read the descriptions into the finished
 * rows. A directory that cannot be opened or listed gives nullptr and a reason.
 */
#include "directory/directory_tables.hpp"

#include "directory/description_file_name.hpp"
#include "directory/description_reader.hpp"
#include "directory/directory_scan.hpp"
#include "directory/entry_order.hpp"
#include "text/utf8_codec.hpp"

FilePlace placeOf(std::string file)
{
    while (file.size() > 1 && file.back() == '/') file.pop_back();
    // "a/b/" has become "a/b" and gives "a" and "b"; "/x" gives "/" and "x". A lone "/" keeps its
    // slash and gives an empty name, which rowNamed answers with -1.
    const size_t slash = file.find_last_of('/');
    if (slash == std::string::npos) return {".", file};
    return {slash == 0 ? "/" : file.substr(0, slash), file.substr(slash + 1)};
}

namespace {

void addMissingRows(EntryTable& table, const std::vector<std::string>& names)
{
    if (names.empty()) return;
    const EntryLookup lookup = makeEntryLookup(table);
    // Collected first and added afterwards, since the lookup is valid only until the table's rows
    // change.
    std::vector<std::string> missing;
    for (const std::string& name : names)
        if (rowNamed(lookup, name) < 0 && name != "." && name != "..") missing.push_back(name);
    for (const std::string& name : missing) addEntry(table, packUtf8Lossless(name));
}

}  // namespace

std::unique_ptr<EntryTable> readDirectoryTable(const std::string& directory, std::string& reason, const TableRead& read)
{
    auto table = std::make_unique<EntryTable>();
    table->directory = hostOpenDirectory(directory);
    table->pageSetting = read.page;
    if (!table->directory.descriptor) {
        reason = directory + ": cannot enter the directory";
        return nullptr;
    }
    if (read.lock)
        *read.lock = hostLockDirectories(
            {table->directory.path, hostDirectoryOfSavedFile(hostPathIn(table->directory, kDescriptionFileName))});
    if (listDirectory(*table).outcome != ScanOutcome::Listed) {
        reason = directory + ": cannot list the directory";
        return nullptr;
    }
    addMissingRows(*table, read.names);
    orderEntries(*table);
    loadDescriptionFile(*table, read.foreignNames);
    // Reading may leave rows marked as edited; clearing the marks leaves only the caller's own
    // changes to count as edits.
    for (DirEntry& entry : table->entries) entry.edited = false;
    return table;
}

int rowNamed(const EntryLookup& lookup, const std::string& name)
{
    if (name.empty() || name == "." || name == "..") return -1;
    const Text text = decodeUtf8Lossless(name);
    const int row = findEntry(lookup, text);
    // findEntry falls back to a folded match, so "readme" could come back with the row of
    // "README"; comparing the packed names turns that into -1.
    return row >= 0 && packedName(*lookup.table, lookup.table->entries[row]) == packText(text) ? row : -1;
}

int rowNamed(const EntryTable& table, const std::string& name) { return rowNamed(makeEntryLookup(table), name); }

bool inSaveRounds(const std::function<bool()>& round)
{
    for (int i = 0; i < kSaveRounds; ++i)
        if (!round()) return true;
    return false;
}
