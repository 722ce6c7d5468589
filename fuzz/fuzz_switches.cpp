// Switch and INI lines: any text is applied without a crash, the settings stay in range, and
// the INI file written from them reads back the same.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>
#include "console/console_input.hpp"
#include "control/switches.hpp"
#include "state/ini_file.hpp"
#include "state/program_settings.hpp"
#include "testing/enter_console.hpp"
#include "text/utf8_codec.hpp"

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

bool sameSettings(const ProgramSettings& a, const ProgramSettings& b)
{
    const ColorSet &x = a.colors, &y = b.colors;
    const bool colors = x.fileRow == y.fileRow && x.dirRow == y.dirRow && x.editRow == y.editRow &&
                        x.topRow == y.topRow && x.bottomRow == y.bottomRow && x.warning == y.warning &&
                        x.helpWindow == y.helpWindow && x.currentDir == y.currentDir;
    const bool associations =
        a.viewerAssociations.size() == b.viewerAssociations.size() &&
        std::equal(a.viewerAssociations.begin(), a.viewerAssociations.end(), b.viewerAssociations.begin(),
                   [](const ViewerAssociation& p, const ViewerAssociation& q) {
                       return p.extension == q.extension && p.commandPrefix == q.commandPrefix &&
                              p.commandSuffix == q.commandSuffix;
                   });
    return colors && associations && a.autoSave == b.autoSave && a.editorMode == b.editorMode &&
           a.keepLastDir == b.keepLastDir && a.maxDescLength == b.maxDescLength && a.insertMode == b.insertMode &&
           a.quiet == b.quiet && a.viewerProgram == b.viewerProgram && a.editorProgram == b.editorProgram;
}

// The INI file written from the settings reads back as the same settings (but /H, never written).
void checkIniReadsBack()
{
    const ProgramSettings written = programSettings;
    const std::vector<std::string> lines = iniFileLines();
    programSettings = startSettings();
    for (std::string line : lines) {
        if (!line.empty() && line.back() == '\r') line.pop_back();   // as the INI reader does
        parseSwitch(decodeUtf8Lossless(line));
    }
    if (!sameSettings(programSettings, written)) std::abort();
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
    checkIniReadsBack();
    return 0;
}
