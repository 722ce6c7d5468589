// The descriptions and the user.xdg.comment attribute that desktop file managers show, from
// the shell. Each takes the arguments after its option and returns the exit status.
#pragma once
#include <optional>
#include <string>
#include <vector>
#include "state/entry_table.hpp"

// --export-xattr [--replace] [--dry-run] [DIR]: each non-empty description into its entry's
// attribute; one that differs is replaced only with --replace.
int exportXattr(const std::vector<std::string>& args);
// --import-xattr [--replace] [--dry-run] [DIR]: each attribute into its entry's empty
// description; a differing description is named, and replaced only with --replace.
int importXattr(const std::vector<std::string>& args);
// The user.xdg.comment of an entry of the current directory, as its bytes, when it exists
// and differs from the entry's description.
std::optional<std::string> differingComment(const EntryTable& table, const DirEntry& entry);
