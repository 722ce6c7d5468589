// Which legacy code page a description file is read in or offered when its bytes do not say:
// the command line's /P over the page chosen for the directory (Alt-T) over the INI file's
// /P over detection.
#pragma once
#include <optional>
#include "state/entry_table.hpp"
#include "text/text_encoding.hpp"

struct ReadingPage {
    std::optional<FileEncoding> page;
    bool chosen = false;   // the directory's remembered choice, which the file can disown
};
// For the current directory's file.
ReadingPage readingPage();
// The choice for the current directory, kept for later runs and the shell options; false
// when it could not be kept.
bool rememberChosenPage(FileEncoding page);
void forgetChosenPage();
// The legacy page a new or all-ASCII file is offered when it gains a character beyond
// ASCII: /P's (or the INI file's), else the one chosen for the directory, else the locale's
// (host/host_locale.hpp); nullopt when none says (a C or POSIX locale suggests UTF-8).
std::optional<FileEncoding> offeredLegacyPage(const EntryTable& table);
