#include "directory/page_choice.hpp"

#include "host/host_locale.hpp"
#include "state/program_settings.hpp"

std::optional<FileEncoding> offeredLegacyPage(const EntryTable&)
{
    if (programSettings.codePage) return programSettings.codePage;
    return localeCodePage();
}
