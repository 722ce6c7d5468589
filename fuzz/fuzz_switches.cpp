// Switch and INI lines: any text is applied without a crash, and the settings stay in range.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include "control/ini_file.hpp"
#include "control/program_settings.hpp"
#include "control/switches.hpp"
#include "platform/enter_console.hpp"
#include "platform/utf8_codec.hpp"

namespace {

// The settings every input starts from, made once.
const ProgramSettings& startSettings()
{
    static const ProgramSettings start = [] {
        static EnterConsole console;
        setConsoleBackend(&console);
        programSettings = ProgramSettings{};
        applyStartValues();
        return programSettings;
    }();
    return start;
}

// "/?" draws the same usage screen whatever follows it; drawing it again adds nothing.
bool repeatsUsage(std::string_view line, bool& usageShown)
{
    if (line.size() < 2 || line[0] != '/' || line[1] != '?') return false;
    const bool shown = usageShown;
    usageShown = true;
    return shown;
}

void checkSettings()
{
    const ProgramSettings& s = programSettings;
    if (s.maxDescLength < 20 || s.maxDescLength > 511) std::abort();
    if (static_cast<int>(s.viewerAssociations.size()) > kMaxViewerAssociations) std::abort();
    for (uint8_t c : {s.colors.fileRow, s.colors.dirRow, s.colors.editRow, s.colors.topRow,
                      s.colors.bottomRow, s.colors.warning, s.colors.helpWindow, s.colors.currentDir})
        if (c > 127) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    programSettings = startSettings();
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bool usageShown = false;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        if (!repeatsUsage(line, usageShown)) parseSwitch(decodeUtf8Lossless(line));
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    checkSettings();
    (void)iniFileLines();
    return 0;
}
