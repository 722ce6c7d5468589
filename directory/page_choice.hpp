// Which legacy code page a description file is read in or offered when its bytes do not say:
// the command line's /P over the page chosen for the directory (Alt-T) over the INI file's
// /P over detection.
#pragma once
#include <optional>
#include <vector>
#include "state/entry_table.hpp"
#include "text/text_encoding.hpp"

struct ReadingPage {
    std::optional<FileEncoding> page;
    bool chosen = false;   // the directory's remembered choice, which the file can disown
};
// For the file of the table's directory (the current one when it has none), by its page setting.
ReadingPage readingPage(const EntryTable& table);
// The choice for the directory, kept for later runs and the shell options; false when it
// could not be kept.
bool rememberChosenPage(FileEncoding page, const HostDirectory& directory = {});
void forgetChosenPage(const HostDirectory& directory = {});
// The legacy page a new or all-ASCII file is offered when it gains a character beyond
// ASCII: /P's (or the INI file's), else the one chosen for the directory, else the locale's
// (host/host_locale.hpp); nullopt when none says (a C or POSIX locale suggests UTF-8).
std::optional<FileEncoding> offeredLegacyPage(const EntryTable& table);
// How a new or all-ASCII file that the table's edits take beyond ASCII is written where nobody
// is asked: UTF-8 with a byte order mark with utf8 or where no page is offered, else the
// offered page, which must hold what the edits add.
struct UnaskedWidening {
    std::optional<FileEncoding> widened;   // for SaveEncoding.widened; nullopt: nothing widens
    std::optional<FileEncoding> page;      // the page offered
    std::vector<char32_t> missing;         // what it cannot hold: widened is nullopt then
};
UnaskedWidening unaskedWidening(EntryTable& table, bool utf8);
