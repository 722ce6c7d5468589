// The file that parked edits are kept in until they are taken back: for each edited row its
// name, the text it was read with (its base) and the text parked, and which directory it was.
//
//   TALVO2 parked descriptions 2
//   directory 2049 1835011 9f1c0a2b3d4e5f60 0 1234-ABCD 1767225600123456789
//                 device, inode, fsid, inodes-per-mount, volume, birth time (ns)
//   = a.txt<TAB>old text<TAB>new text                        base known
//   ? b.txt<TAB>text                                         base not known
//   - c.txt "c.txt" old text                                 a deleted file's line, as its bytes
//
// Fields are UTF-8 with '%', tab, the other control characters and DEL as %XX; an empty
// volume is "-". A file that does not start with the first line is a DESCRIPT.ION of every
// row, as earlier versions parked them.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "host/host_directory_identity.hpp"
#include "state/entry_table.hpp"

struct ParkedRow {
    std::string name;      // host bytes
    Text base;
    Text text;             // empty: the description was cleared
    bool baseKnown = true;
};
struct ParkedFile {
    DirectoryIdentity directory;
    std::vector<ParkedRow> rows;
    std::vector<std::string> droppedLines;   // lines of deleted files, as the file has them
};
// True when the file has nothing to take back.
inline bool parkedNothing(const ParkedFile& file) { return file.rows.empty() && file.droppedLines.empty(); }

// The rows a save would rewrite (isEdited), each with the text it was read with as its base,
// unknown for a row marked edited that no edit changed; the lines of files deleted since.
ParkedFile parkedFileOfTable(const EntryTable& table, const DirectoryIdentity& directory);
std::string parkedFileBytes(const ParkedFile& file);
// nullopt when the bytes do not start with the first line; malformed rows are left out.
std::optional<ParkedFile> parseParkedFile(std::string_view bytes);
