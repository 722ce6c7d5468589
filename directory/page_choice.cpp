#include "directory/page_choice.hpp"

#include "host/host_locale.hpp"
#include "host/host_page_memory.hpp"
#include "state/program_settings.hpp"

ReadingPage readingPage()
{
    if (programSettings.codePage && programSettings.codePageFromCommandLine) return {programSettings.codePage};
    if (const std::optional<FileEncoding> chosen = hostRememberedPage(hostCurrentDirectoryIdentity()))
        return {chosen, true};
    return {programSettings.codePage};
}

bool rememberChosenPage(FileEncoding page) { return hostRememberPage(hostCurrentDirectoryIdentity(), page); }

void forgetChosenPage() { hostForgetPage(hostCurrentDirectoryIdentity()); }

std::optional<FileEncoding> offeredLegacyPage(const EntryTable&)
{
    const ReadingPage reading = readingPage();
    if (reading.page) return reading.page;
    return localeCodePage();
}
