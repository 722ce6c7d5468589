/*
 * Turns the current program settings into lines of text and saves them as the INI file.
 * makeIniFilePath has to run first, since both the readability check and the save go by the path
 * it stores. The lines are built in a fixed order, switches, then colours, then viewer
 * associations, and writeIniFile joins them into one content that is saved in a single step.
 */
#include "state/ini_file.hpp"

#include <filesystem>
#include <fstream>
#include "host/host_environment.hpp"
#include "host/host_save.hpp"
#include "state/program_settings.hpp"
#include "text/code_page.hpp"
#include "text/utf8_codec.hpp"

namespace fs = std::filesystem;

std::string iniFilePath;

namespace {

std::string bytes(const Text& text) { return encodeUtf8Lossless(text); }

// Writes only what differs from the values applyStartValues sets, so the two must change together:
// a length of 40 gives no line, 60 gives "/L60", and insertMode, which starts at 1, is written
// when it is 0.
void appendFlagLines(std::vector<std::string>& lines)
{
    const ProgramSettings& s = programSettings;
    if (s.quiet == 1) lines.push_back("/Quiet");
    if (s.noMouse == 1) lines.push_back("/NoMouse");
    if (s.mouseUnderScreen == 1) lines.push_back("/ScreenMouse");
    if (s.wideLayout == 1) lines.push_back("/Wide");
    if (s.keepAttributes == 1) lines.push_back("/Xattr");
    if (s.insertMode == 0) lines.push_back("/Overwrite");
    if (s.editorMode == 1) lines.push_back("/Editormode");
    if (s.keepLastDir == 1) lines.push_back("/KeepLastDir");
    if (s.autoSave == 1) lines.push_back("/AutoSave");
    if (s.maxDescLength != 40) lines.push_back("/L" + std::to_string(s.maxDescLength));
    if (s.viewerProgram != defaultViewer()) lines.push_back("/F3" + bytes(s.viewerProgram));
    if (s.editorProgram != defaultEditor()) lines.push_back("/F4" + bytes(s.editorProgram));
    if (s.codePage) lines.push_back("/P" + bytes(codePageSwitchName(*s.codePage)));
}

void appendColorLines(std::vector<std::string>& lines)
{
    const ColorSet& c = programSettings.colors;
    const std::pair<const char*, uint8_t> colors[] = {
        {"/CF", c.fileRow}, {"/CD", c.dirRow},   {"/CE", c.editRow},    {"/CT", c.topRow},
        {"/CB", c.bottomRow}, {"/CW", c.warning}, {"/CH", c.helpWindow}, {"/CC", c.currentDir},
    };
    // Colours are written even when unchanged, as decimal numbers: a fileRow of 11 gives "/CF11".
    for (const auto& [name, value] : colors) lines.push_back(name + std::to_string(value));
}

void appendAssociationLines(std::vector<std::string>& lines)
{
    for (const ViewerAssociation& a : programSettings.viewerAssociations) {
        // The second caret appears only with a suffix, so a line has two parts or three.
        std::string line = bytes(a.extension) + "^" + bytes(a.commandPrefix);
        if (!a.commandSuffix.empty()) line += "^" + bytes(a.commandSuffix);
        lines.push_back(line);
    }
}

}  // namespace

void makeIniFilePath(const char*) { iniFilePath = iniFileLocation(); }

bool iniFileReadable()
{
    // Only a plain file: opening a FIFO of that name would stall the start.
    std::error_code error;
    // The overload with an error code makes a missing or unreachable path a plain false instead of
    // an exception.
    if (!fs::is_regular_file(iniFilePath, error)) return false;
    std::ifstream in(iniFilePath, std::ios::binary);
    return in.is_open();
}

std::vector<std::string> iniFileLines()
{
    std::vector<std::string> lines = {"---INI file for Talvo/2---", ""};
    appendFlagLines(lines);
    appendColorLines(lines);
    appendAssociationLines(lines);
    return lines;
}

bool writeIniFile()
{
    // The save needs its directory to exist; when it cannot be made, nothing is written.
    if (!makeParentDirectories(iniFilePath)) return false;
    std::string content;
    for (const std::string& line : iniFileLines()) content += line + "\n";
    // Atomic, and written through a symbolic link (a managed dotfile) to its target.
    return hostSaveFile(decodeUtf8Lossless(iniFilePath), content) == SaveOutcome::Saved;
}
