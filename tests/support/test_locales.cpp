/*
 * Has localedef compile one locale into a directory and judges the result by whether LC_CTYPE is
 * there, so exactly one of locPath and error is filled and callers test those.
 */
#include "support/test_locales.hpp"

#include <cstdlib>
#include <sys/stat.h>

TestLocale makeTestLocale(const std::string& dir, const std::string& source, const std::string& charmap)
{
    TestLocale locale{source + "." + charmap, "", ""};
    // The result is ignored: an existing directory is fine, and a real failure shows as a missing
    // LC_CTYPE.
    mkdir(dir.c_str(), 0755);
    const std::string command = "localedef -i '" + source + "' -f '" + charmap + "' '" + dir + "/" + locale.name +
                                "' >/dev/null 2>&1";
    // localedef exits 1 for warnings it has written the locale anyway; the files tell.
    const int status = std::system(command.c_str());
    struct stat made {};
    if (stat((dir + "/" + locale.name + "/LC_CTYPE").c_str(), &made) != 0) {
        locale.error = "localedef " + source + " " + charmap + " failed (status " + std::to_string(status) +
                       "; packages locales and libc-bin provide it)";
        return locale;
    }
    locale.locPath = dir;
    return locale;
}
