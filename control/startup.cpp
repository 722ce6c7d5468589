#include "control/startup.hpp"

#include <string_view>
#include <array>
#include <cstdlib>
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "control/settings_start.hpp"
#include "control/switches.hpp"
#include "host/host_files.hpp"
#include "host/host_paths.hpp"
#include "screen/screen_primitives.hpp"
#include "state/current_path.hpp"
#include "state/ini_file.hpp"
#include "state/program_buffers.hpp"
#include "state/program_settings.hpp"
#include "text/char_width.hpp"
#include "text/cp437.hpp"
#include "text/display_char.hpp"
#include "text/utf8_codec.hpp"

int savedScreenRows = 25;
int savedScreenCols = 80;

namespace {

// Whether start-up had to ask for a larger screen; only then the farewell asks for the old size.
bool screenRaised = false;
// The command-line arguments that named no switch, as typed, for the first list's bottom row.
std::vector<Text> unknownSwitches;
// The last start directory, as typed, when it could not be made current; whether it exists.
Text missedStartDirectory;
bool missedStartDirectoryExists = false;

void raiseScreenSize()
{
    VioMode mode;
    VioGetMode(mode);
    savedScreenRows = mode.rows;
    savedScreenCols = mode.cols;
    screenRaised = mode.rows < 25 || mode.cols < 80;
    if (mode.rows < 25) mode.rows = 25;
    if (mode.cols < 80) mode.cols = 80;
    if (screenRaised) VioSetMode(mode);
    else resizeScreenGrid(mode.rows, 80);
}

// exists: something of that name is there (a file, a directory closed to the user).
void noteStartDirectory(const Text& argument, bool changed, bool exists)
{
    missedStartDirectory = changed ? Text() : argument;
    missedStartDirectoryExists = !changed && exists;
}

// "C:", "C:\dir" or a plain directory path; a letter that names no drive is part of the path.
// An argument that names a directory as host bytes is taken as they are, so "/tmp/a\b"
// stays that directory and does not become /tmp/a/b.

void changeToStartDirectory(const Text& argument)
{
    if (hostIsDirectory(argument)) {
        ttyWrite(U"Trying to change to Dir " + withControlGlyphs(argument) + U":\n");
        const bool changed = hostSetCurrentDirBytes(hostNameBytes(argument));
        refreshCurrentPath();
        return noteStartDirectory(argument, changed, true);
    }
    Text path = argument;
    if (argument.size() >= 2 && argument[1] == U':') {
        const char32_t letter = upperChar(argument[0]);
        const int drive = driveNumberFromLetter(letter);
        if (drive > 0) {
            ttyWrite(U"Trying to change to Drive " + withControlGlyphs(Text(1, letter)) + U":\n");
            hostSetDefaultDisk(static_cast<uint32_t>(drive));
            refreshCurrentPath();
            path = argument.substr(2);
        }
    }
    if (path.empty()) return;
    ttyWrite(U"Trying to change to Dir " + withControlGlyphs(path) + U":\n");
    const bool changed = changeDirectory(currentDrive, path);
    noteStartDirectory(argument, changed, hostFileExists(decodeUtf8Lossless(hostPathBytes(path))));
}

void applyCommandLineSwitch(const Text& argument, const Text& asSwitch)
{
    if (!parseSwitch(asSwitch)) unknownSwitches.push_back(argument);
}

// "/F3..." and "/F4...", whose values are programs and may hold any "/".
bool isProgramSwitch(const Text& argument)
{
    return argument.size() >= 3 && upperChar(argument[1]) == U'F' && (argument[2] == U'3' || argument[2] == U'4');
}

// A host path rather than a switch: it names an existing directory, or it holds a further "/"
// ("/media/usb" with nothing mounted there is a directory that is missing, not /M).
bool isStartDirectoryPath(const Text& argument)
{
    if (hostIsDirectory(argument)) return true;
    return argument.find(U'/', 1) != Text::npos && !isProgramSwitch(argument);
}

// "-X" spells "/X"; "/..." naming a directory is a start directory (a host path).
void applyArgument(const Text& argument)
{
    if (argument.empty()) return;
    if (argument[0] == U'-') return applyCommandLineSwitch(argument, U"/" + argument.substr(1));
    if (argument[0] == U'/') {
        if (isStartDirectoryPath(argument)) return changeToStartDirectory(argument);
        return applyCommandLineSwitch(argument, argument);
    }
    if (argument[0] == U'.') return;
    changeToStartDirectory(argument);
}

// After "--" every argument is a directory, so one named "-x" or "/Q" can be given.
void applyArguments(int argc, char** argv)
{
    int i = 1;
    for (; i < argc && std::string_view(argv[i]) != "--"; ++i) applyArgument(decodeUtf8Lossless(argv[i]));
    for (++i; i < argc; ++i) changeToStartDirectory(decodeUtf8Lossless(argv[i]));
}

Text framedLine(const Text& inner) { return glyph(0xBA) + fitColumns(inner, 78) + glyph(0xBA); }

// "/C..." or "/M" (also "-C", "-M"): the user chose the colours on the command line.
bool isColourSwitch(const Text& argument)
{
    if (argument.size() < 2 || (argument[0] != U'/' && argument[0] != U'-')) return false;
    const char32_t letter = upperChar(argument[1]);
    return (letter == U'C' || letter == U'M') && !(argument[0] == U'/' && isStartDirectoryPath(argument));
}

// On a terminal without colours every colour of the set is drawn as its monochrome preset, so
// the edit row stands out as after /M; a value two fields share goes with the earlier field.
AttributeMap monochromeDrawing(const ColorSet& colors)
{
    const ColorSet mono = monochromeColors();
    const std::array<std::pair<uint8_t, uint8_t>, 8> fields{{{colors.fileRow, mono.fileRow},
                                                            {colors.dirRow, mono.dirRow},
                                                            {colors.editRow, mono.editRow},
                                                            {colors.topRow, mono.topRow},
                                                            {colors.bottomRow, mono.bottomRow},
                                                            {colors.warning, mono.warning},
                                                            {colors.helpWindow, mono.helpWindow},
                                                            {colors.currentDir, mono.currentDir}}};
    AttributeMap map = identityAttributes();
    std::array<bool, 256> taken{};
    for (const auto& [from, to] : fields) {
        if (taken[from]) continue;
        taken[from] = true;
        map[from] = to;
    }
    return map;
}

}  // namespace

void startUp(int argc, char** argv)
{
    refreshCurrentPath();
    resetProgramBuffers();
    VioSetAnsi(true);
    raiseScreenSize();
    beginSettings(true);
    unknownSwitches.clear();
    missedStartDirectory.clear();
    applyArguments(argc, argv);
    finishSettings();
    bool colourSwitch = false;
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i)
        colourSwitch = colourSwitch || isColourSwitch(decodeUtf8Lossless(argv[i]));
    setColourlessAttributes(colourSwitch ? identityAttributes() : monochromeDrawing(programSettings.colors));
    // NO_COLOR (set and not empty) asks for no colours, unless the command line chose them.
    const char* noColor = std::getenv("NO_COLOR");
    setDrawnWithoutColours(!colourSwitch && noColor && *noColor);
    setMouseReporting(programSettings.noMouse == 0, programSettings.mouseUnderScreen == 1);
    setGridFollowsWidth(programSettings.wideLayout == 1);
    setModeCursor();
}

Text unknownSwitchNotice()
{
    if (unknownSwitches.empty()) return Text();
    Text names;
    for (const Text& name : unknownSwitches) names += U" " + withControlGlyphs(name);
    return (unknownSwitches.size() == 1 ? U"Unknown switch" : U"Unknown switches") + names + U" ignored";
}

Text startDirectoryNotice()
{
    if (missedStartDirectory.empty()) return Text();
    const Text why = missedStartDirectoryExists ? U" cannot be entered" : U" does not exist";
    return U"Start directory " + withControlGlyphs(missedStartDirectory) + why + U", showing " + displayPath;
}

void farewell()
{
    if (!programSettings.quiet) {
        for (const Text& line : closingBoxLines()) ttyWrite(line);
        ttyFlush();
        waitForKeyOrClick();
    }
    if (screenRaised) {
        VioMode mode;
        VioGetMode(mode);
        mode.rows = savedScreenRows;
        mode.cols = savedScreenCols;
        VioSetMode(mode);
    }
    clearScreen();
}

std::vector<Text> makerAddressLines()
{
    return {U"TALVO2 project", U"see README.md for", U"the issue tracker", U"of its repository"};
}

std::vector<Text> closingBoxLines()
{
    std::vector<Text> lines = {
        glyph(0xC9) + glyphs(0xCD, 78) + glyph(0xBB),
        framedLine(Text(22, U' ') + U"Thank you for using TALVO/2"),
        glyph(0xC7) + glyphs(0xC4, 78) + glyph(0xB6),
        framedLine(U""),
        framedLine(U"me a picture-postcard, so I can see where my program travels to..."),
        framedLine(U"You can write discoverd bugs or undescovered improvement-ideas, too."),
        framedLine(U""),
        framedLine(U"Please send a STAMPED card to:"),
        framedLine(U""),
    };
    for (const Text& address : makerAddressLines()) lines.push_back(framedLine(Text(17, U' ') + address));
    lines.push_back(framedLine(U""));
    lines.push_back(glyph(0xC8) + glyphs(0xCD, 65) + U"Hit any key" + glyphs(0xCD, 2) + glyph(0xBC));
    return lines;
}
