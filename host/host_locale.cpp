/*
 * Turns the locale environment variables into a guess at a legacy encoding. The first variable
 * that is set and not empty gives a name, whose language part is looked up in a fixed table;
 * Chinese is split by territory before that lookup. The encoding the locale itself names is
 * ignored: "ru_RU.UTF-8" still gives CP866.
 */
#include "host/host_locale.hpp"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string localeName()
{
    // An empty value counts as unset, so LC_ALL="" with LANG="de_DE.UTF-8" gives the latter.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return "";
}

struct LanguagePage {
    std::string_view language;
    FileEncoding page;
};

constexpr LanguagePage kLanguagePages[] = {
    {"en", FileEncoding::Windows1252}, {"fr", FileEncoding::Windows1252}, {"de", FileEncoding::Windows1252},
    {"es", FileEncoding::Windows1252}, {"pt", FileEncoding::Windows1252}, {"it", FileEncoding::Windows1252},
    {"da", FileEncoding::Windows1252}, {"sv", FileEncoding::Windows1252}, {"nl", FileEncoding::Windows1252},
    {"nb", FileEncoding::Windows1252}, {"nn", FileEncoding::Windows1252}, {"no", FileEncoding::Windows1252},
    {"fi", FileEncoding::Windows1252}, {"is", FileEncoding::Windows1252}, {"ca", FileEncoding::Windows1252},
    {"ga", FileEncoding::Windows1252}, {"eu", FileEncoding::Windows1252}, {"gl", FileEncoding::Windows1252},
    {"pl", FileEncoding::Windows1250}, {"cs", FileEncoding::Windows1250}, {"sk", FileEncoding::Windows1250},
    {"hu", FileEncoding::Windows1250}, {"sl", FileEncoding::Windows1250}, {"hr", FileEncoding::Windows1250},
    {"ro", FileEncoding::Windows1250}, {"ru", FileEncoding::Cp866},       {"uk", FileEncoding::Cp866},
    {"be", FileEncoding::Cp866},       {"zh", FileEncoding::Gbk},         {"ja", FileEncoding::ShiftJis},
};

}  // namespace

std::optional<FileEncoding> localeCodePage()
{
    const std::string name = localeName();
    // "de_DE.UTF-8" and "de@euro" both give "de"; without any of the three marks the whole name is
    // kept, as for "C".
    const std::string_view language = std::string_view(name).substr(0, name.find_first_of("_.@"));
    if (language == "zh") {
        // For "zh_TW.UTF-8" this is "_TW.UTF-8"; a bare "zh" leaves it empty and falls to the
        // table's GBK.
        const std::string_view territory = std::string_view(name).substr(language.size());
        if (territory.starts_with("_TW") || territory.starts_with("_HK")) return FileEncoding::Big5;
    }
    for (const LanguagePage& entry : kLanguagePages)
        if (language == entry.language) return entry.page;
    return std::nullopt;
}
