// The code pages the user chose for directories, kept in the private state directory.
#pragma once
#include <optional>
#include <string>
#include "host/host_directory_identity.hpp"
#include "text/text_encoding.hpp"

// The directory is known by its identity (host_directory_identity), taken only when the file
// of choices holds any: a read of a directory for which nothing was chosen costs one open.
// The page chosen for the directory; nullopt when none was.
std::optional<FileEncoding> hostRememberedPage(const HostDirectory& directory);
// Keeps the page for the directory (replacing an earlier choice); false when it cannot be written.
bool hostRememberPage(const HostDirectory& directory, FileEncoding page);
void hostForgetPage(const HostDirectory& directory);
// "$XDG_STATE_HOME/talvo2/pages" (beside the parked files); "" when there is no such place.
std::string rememberedPagesPath();
