/*
 * Ranks the sources of a legacy page, then builds on that ranking both the page offered to a file
 * going beyond ASCII and the encoding taken when nobody is asked.
 */
#include "directory/page_choice.hpp"

#include "directory/description_writer.hpp"
#include "host/host_locale.hpp"
#include "host/host_page_memory.hpp"

ReadingPage readingPage(const EntryTable& table)
{
    const PageSetting& setting = table.pageSetting;
    if (setting.page && setting.fromCommandLine) return {setting.page};
    // Only this return sets chosen, so a page from the command line or the INI file is not taken
    // for the directory's choice.
    if (const std::optional<FileEncoding> chosen = hostRememberedPage(table.directory))
        return {chosen, true};
    return {setting.page};
}

bool rememberChosenPage(FileEncoding page, const HostDirectory& directory)
{
    return hostRememberPage(directory, page);
}

void forgetChosenPage(const HostDirectory& directory) { hostForgetPage(directory); }

std::optional<FileEncoding> offeredLegacyPage(const EntryTable& table)
{
    const ReadingPage reading = readingPage(table);
    if (reading.page) return reading.page;
    return localeCodePage();
}

UnaskedWidening unaskedWidening(EntryTable& table, bool utf8)
{
    UnaskedWidening widening;
    const std::optional<Text> text = textWideningTheFile(table);
    if (!text) return widening;
    // Filled in before the UTF-8 case, so page can hold a value while widened is Utf8Bom.
    widening.page = offeredLegacyPage(table);
    if (utf8 || !widening.page) {
        widening.widened = FileEncoding::Utf8Bom;
        return widening;
    }
    widening.missing = charsEncodingCannotHold(*text, *widening.page);
    // With CP437 offered and U+20AC in the text, missing holds U+20AC and widened stays nullopt.
    if (widening.missing.empty()) widening.widened = widening.page;
    return widening;
}
