// Switch and INI lines: any text is applied without a crash, and the settings stay in range.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include "control/ini_file.hpp"
#include "control/program_settings.hpp"
#include "control/switches.hpp"
#include "platform/enter_console.hpp"
#include "platform/utf8_codec.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static EnterConsole console;
    setConsoleBackend(&console);
    programSettings = ProgramSettings{};
    applyStartValues();
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        parseSwitch(decodeUtf8Lossless(bytes.substr(0, end)));
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    const ProgramSettings& s = programSettings;
    if (s.maxDescLength < 20 || s.maxDescLength > 511) std::abort();
    if (static_cast<int>(s.viewerAssociations.size()) > kMaxViewerAssociations) std::abort();
    for (uint8_t c : {s.colors.fileRow, s.colors.dirRow, s.colors.editRow, s.colors.topRow,
                      s.colors.bottomRow, s.colors.warning, s.colors.helpWindow, s.colors.currentDir})
        if (c > 127) std::abort();
    (void)iniFileLines();
    return 0;
}
