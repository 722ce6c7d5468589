// Taking descriptions from somewhere else into a directory's DESCRIPT.ION from the shell: the
// operands the import options share, and the one read, take and save they all run.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "state/entry_table.hpp"
#include "text/text.hpp"

struct ImportOptions {
    std::string directory = ".";
    bool replace = false;   // --replace, -r: a description that differs is replaced too
    bool dryRun = false;    // --dry-run, -n: say what would change, change nothing
};
// The start of a bridging option: the settings prepared (--page taken out, as for --set),
// then its operands (option names it in messages): --replace (-r), --dry-run (-n) and at
// most one DIR; nullopt after saying on stderr what is wrong.
std::optional<ImportOptions> importOptions(std::vector<std::string> args, const std::string& option);

// What a source offers for one row of the table (its directory is the row's).
struct ImportOffer {
    enum class Kind { Nothing, Text, Refused, Stop } kind = Kind::Nothing;
    Text text;          // Kind::Text: the description it gives
    std::string note;   // said on stderr when the text is taken ("cut to 511 characters")
};
struct ImportSource {
    std::string label;           // "user.xdg.comment", "FILE_ID.DIZ": how differences name it
    // A differing description is named on stderr, both texts; without it an entry that has
    // a description is not offered unless with --replace.
    bool reportDifferences = false;
    // Says on stderr what it refuses (Refused, exit status 1) or why it stops (Stop: nothing
    // is saved).
    std::function<ImportOffer(const EntryTable& table, const DirEntry& entry)> offer;
};
// Reads DIR under its lock, asks the source for each entry, takes what it offers into empty
// descriptions (and with replace into others), saves once (in rounds, as --set does), then
// prints the names taken, one a line. The exit status: 1 when anything was refused or the
// save failed, else 0.
int importDescriptions(const ImportOptions& options, const ImportSource& source);
