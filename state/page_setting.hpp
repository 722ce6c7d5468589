// The code page the settings give description files whose bytes do not say (/P, --page, the
// INI file), as a table is handed it: reading and saving go by the table's, never by a global
// that another start path may have left unset.
#pragma once
#include <optional>
#include "text/text_encoding.hpp"

struct PageSetting {
    std::optional<FileEncoding> page;   // none: chosen per file
    bool fromCommandLine = false;       // page came from the command line: over a directory's choice
};
