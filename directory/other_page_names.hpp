// A line whose name names no entry in the file's own encoding may still name a file of the
// directory: its bytes written by a program in another code page (a CP1252 "naïve" in a file
// read as CP437), or its characters written on disk in another page. --prune keeps such lines.
#pragma once
#include <string_view>
#include "directory/entry_lookup.hpp"
#include "text/text_encoding.hpp"

// Whether the name of the line (its bytes in encoding, its end apart; cut at its blank, or
// at its tab) names an entry when its bytes are read as UTF-8 or in any legacy page, or when
// its characters are written in any legacy page and those bytes are the entry's name.
bool namesEntryInAnyPage(const EntryLookup& lookup, std::string_view line, FileEncoding encoding);
