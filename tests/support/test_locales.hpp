// Locales a test needs that the machine may not have installed: compiled with localedef into a
// directory of the test's own, used through LOCPATH (no root, nothing system-wide changes).
#pragma once
#include <string>

struct TestLocale {
    std::string name;      // "en_US.ISO-8859-1": the value for LANG, LC_ALL or setlocale
    std::string locPath;   // the directory for LOCPATH; empty when the locale could not be made
    std::string error;     // why not
};

// Compiles the source locale (/usr/share/i18n/locales/<source>) in the charmap into dir.
TestLocale makeTestLocale(const std::string& dir, const std::string& source, const std::string& charmap);
