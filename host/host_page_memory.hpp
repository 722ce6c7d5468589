// The code pages the user chose for directories, kept in the private state directory.
#pragma once
#include <optional>
#include <string>
#include "host/host_directory_identity.hpp"
#include "text/text_encoding.hpp"

// The page chosen for the directory of this identity; nullopt when none was.
std::optional<FileEncoding> hostRememberedPage(const DirectoryIdentity& directory);
// Keeps the page for the directory (replacing an earlier choice); false when it cannot be written.
bool hostRememberPage(const DirectoryIdentity& directory, FileEncoding page);
void hostForgetPage(const DirectoryIdentity& directory);
// "$XDG_STATE_HOME/talvo2/pages" (beside the parked files); "" when there is no such place.
std::string rememberedPagesPath();
