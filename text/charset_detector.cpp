/*
 * Runs all the bytes through a fresh uchardet detector and translates the character set name it
 * reports into a FileEncoding by way of a fixed table. Related sets share a page there, and a
 * failed run or a name outside the table gives nullopt.
 */
#include "text/charset_detector.hpp"

#include <cctype>
#include <memory>
#include <string>
#include <uchardet/uchardet.h>

namespace {

struct DetectorDeleter {
    void operator()(uchardet* detector) const { uchardet_delete(detector); }
};

std::optional<FileEncoding> pageOfCharsetName(std::string name)
{
    // The table is in upper case, so "windows-1252" matches too. The cast keeps negative char
    // values away from toupper, which does not accept them.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const std::pair<const char*, FileEncoding> names[] = {
        {"ISO-8859-1", FileEncoding::Windows1252},  {"ISO-8859-15", FileEncoding::Windows1252},
        {"WINDOWS-1252", FileEncoding::Windows1252}, {"IBM850", FileEncoding::Cp850},
        {"IBM437", FileEncoding::Cp437},             {"IBM852", FileEncoding::Cp852},
        {"ISO-8859-2", FileEncoding::Windows1250},   {"WINDOWS-1250", FileEncoding::Windows1250},
        {"IBM866", FileEncoding::Cp866},             {"WINDOWS-1251", FileEncoding::Windows1251},
        {"GB18030", FileEncoding::Gbk},              {"GBK", FileEncoding::Gbk},
        {"GB2312", FileEncoding::Gbk},               {"BIG5", FileEncoding::Big5},
        {"SHIFT_JIS", FileEncoding::ShiftJis},
    };
    for (const auto& [charset, page] : names)
        if (name == charset) return page;
    return std::nullopt;
}

}  // namespace

std::optional<FileEncoding> detectorsPage(std::string_view bytes)
{
    const std::unique_ptr<uchardet, DetectorDeleter> detector(uchardet_new());
    if (!detector || uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0) return std::nullopt;
    uchardet_data_end(detector.get());
    const char* charset = uchardet_get_charset(detector.get());
    // The name belongs to the detector; the by-value parameter copies it before the detector is
    // deleted on return.
    return charset ? pageOfCharsetName(charset) : std::nullopt;
}
