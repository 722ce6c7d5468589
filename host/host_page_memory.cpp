/*
 * Keeps one text line per directory, pairing its identity with the name of a code page. A lookup
 * reads the whole file and compares identities; a change reads it, edits the list in memory and
 * writes the whole file again through the private-file functions. An identity with inode 0 counts
 * as unusable: nothing is looked up, stored or dropped for it.
 */
#include "host/host_page_memory.hpp"

#include <sstream>
#include <vector>
#include "host/host_environment.hpp"
#include "host/host_private_file.hpp"
#include "host/host_state_files.hpp"
#include "text/code_page.hpp"
#include "text/utf8_codec.hpp"

namespace {

// One line per directory: device inode fsid volume ("-" for none) inodes-per-mount birth page.
struct Record {
    DirectoryIdentity directory;
    std::string page;
};

std::vector<Record> readRecords()
{
    std::vector<Record> records;
    const std::string path = rememberedPagesPath();
    const std::optional<std::string> bytes = path.empty() ? std::nullopt : hostReadPrivateFile(path);
    // A file that is absent, refused or too large gives an empty list, the same as no choices.
    if (!bytes) return records;
    std::istringstream lines(*bytes);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Record r;
        int perMount = 0;
        // A line with a missing or non-numeric field is skipped, and so it is gone after the next
        // write.
        if (!(fields >> r.directory.device >> r.directory.inode >> r.directory.fsid >> r.directory.volume >> perMount >>
              r.directory.birthNs >> r.page))
            continue;
        if (r.directory.volume == "-") r.directory.volume.clear();
        r.directory.inodesPerMount = perMount != 0;
        records.push_back(r);
    }
    return records;
}

bool writeRecords(const std::vector<Record>& records)
{
    const std::string path = rememberedPagesPath();
    if (path.empty() || !makeParentDirectories(path)) return false;
    std::string bytes;
    for (const Record& r : records) {
        const DirectoryIdentity& d = r.directory;
        // The reader splits at white space, so an empty volume needs the "-"; without it the next
        // field, the 0 or 1, would be taken for the volume.
        bytes += std::to_string(d.device) + " " + std::to_string(d.inode) + " " + std::to_string(d.fsid) + " " +
                 (d.volume.empty() ? "-" : d.volume) + " " + (d.inodesPerMount ? "1" : "0") + " " +
                 std::to_string(d.birthNs) + " " + r.page + "\n";
    }
    return hostWritePrivateFile(path, bytes) == PrivateFileOutcome::Written;
}

// Drops the directory's records; how many went.
size_t dropRecordsOf(std::vector<Record>& records, const DirectoryIdentity& directory)
{
    return std::erase_if(records, [&](const Record& r) { return sameDirectory(r.directory, directory); });
}

}  // namespace

std::string rememberedPagesPath()
{
    // Swaps the last component: "/s/talvo2/parked" gives "/s/talvo2/pages". An empty answer has no
    // slash and gives "".
    const std::string parked = parkedFilesDirectory();
    const size_t slash = parked.find_last_of('/');
    return slash == std::string::npos ? "" : parked.substr(0, slash) + "/pages";
}

std::optional<FileEncoding> hostRememberedPage(const HostDirectory& directory)
{
    const std::vector<Record> records = readRecords();
    if (records.empty()) return std::nullopt;
    const DirectoryIdentity identity = hostDirectoryIdentity(directory);
    if (identity.inode == 0) return std::nullopt;
    for (const Record& r : records)
        if (sameDirectory(r.directory, identity)) return codePageNamed(decodeUtf8Lossless(r.page));
    return std::nullopt;
}

bool hostRememberPage(const HostDirectory& directory, FileEncoding page)
{
    const DirectoryIdentity identity = hostDirectoryIdentity(directory);
    if (identity.inode == 0) return false;
    std::vector<Record> records = readRecords();
    // Earlier records must go before the new one is appended: a lookup takes the first match and
    // would still return the old page.
    dropRecordsOf(records, identity);
    records.push_back({identity, encodeUtf8Lossless(codePageSwitchName(page))});
    return writeRecords(records);
}

void hostForgetPage(const HostDirectory& directory)
{
    std::vector<Record> records = readRecords();
    if (records.empty()) return;
    const DirectoryIdentity identity = hostDirectoryIdentity(directory);
    // The file is rewritten just when a record went. Removing the last one leaves an empty file,
    // which reads as no choices.
    if (identity.inode != 0 && dropRecordsOf(records, identity) > 0) writeRecords(records);
}
