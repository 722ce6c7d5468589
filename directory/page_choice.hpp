// Which legacy code page a description file is offered or written in when nothing in it says.
#pragma once
#include "state/entry_table.hpp"
#include "text/text_encoding.hpp"

// The legacy page a new or all-ASCII file is offered when it gains a character beyond
// ASCII: /P's (or the INI file's), else the one chosen for the directory, else the locale's
// (host/host_locale.hpp); nullopt when none says (a C or POSIX locale suggests UTF-8).
std::optional<FileEncoding> offeredLegacyPage(const EntryTable& table);
