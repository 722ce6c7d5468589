/*
 * Builds the settings in layers and keeps track of which layer named the code page. beginSettings
 * moves the INI file's page into iniPage, the command line is read next, and finishSettings puts
 * iniPage back if no page was named, so the steps have to run in that order.
 */
#include "control/settings_start.hpp"

#include <cstdio>
#include <optional>
#include "console/virtual_screen.hpp"
#include "control/ini_reader.hpp"
#include "state/ini_file.hpp"
#include "state/program_settings.hpp"
#include "text/code_page.hpp"
#include "text/utf8_codec.hpp"

namespace {

std::optional<FileEncoding> iniPage;

}  // namespace

void beginSettings(bool sayMissing)
{
    applyStartValues();
    makeIniFilePath("");
    if (iniFileReadable()) readIniFile();
    else if (sayMissing) ttyWrite("No INI file found.\n");
    iniPage = programSettings.codePage;
    programSettings.codePage.reset();
}

void finishSettings()
{
    // Comes before the fallback, which would make the INI file's page look like the command
    // line's.
    programSettings.codePageFromCommandLine = programSettings.codePage.has_value();
    if (!programSettings.codePage) programSettings.codePage = iniPage;
}

bool takePageOption(std::vector<std::string>& args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--page") continue;
        const std::optional<FileEncoding> page =
            i + 1 < args.size() ? codePageNamed(decodeUtf8Lossless(args[i + 1])) : std::nullopt;
        if (!page) {
            std::fprintf(stderr, "talvo2: --page needs a code page: %s\n", codePageListText().c_str());
            return false;
        }
        programSettings.codePage = page;
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        // The next argument now stands at i; at 0 the unsigned wrap is undone by ++i. The last
        // --page wins.
        --i;
    }
    return true;
}
