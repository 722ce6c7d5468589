#include "control/switches.hpp"

#include <algorithm>
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "control/startup.hpp"
#include "screen/screen_primitives.hpp"
#include "state/program_settings.hpp"
#include "text/char_width.hpp"
#include "text/code_page.hpp"
#include "text/cp437.hpp"
#include "version.hpp"

namespace {

// Saturating keeps a run of digits of any length from overflowing.
constexpr long long kNumberCeiling = 999'999'999'999'999'999LL;

uint8_t* colorField(char32_t letter)
{
    ColorSet& c = programSettings.colors;
    switch (letter) {
    case U'F': return &c.fileRow;
    case U'D': return &c.dirRow;
    case U'E': return &c.editRow;
    case U'T': return &c.topRow;
    case U'B': return &c.bottomRow;
    case U'W': return &c.warning;
    case U'H': return &c.helpWindow;
    case U'C': return &c.currentDir;
    default: return nullptr;
    }
}

// "/C1", "/C2", or "/C" with a colour letter and its number.
void colorSwitch(const Text& text)
{
    const char32_t choice = text.size() > 2 ? upperChar(text[2]) : U'\0';
    if (choice == U'1') return applyMonochromePreset();
    if (choice == U'2') return applyColorPreset2();
    uint8_t* field = colorField(choice);
    if (!field) return;
    const unsigned value = static_cast<unsigned>(leadingNumber(text, 3) % 256);
    if (value <= 127) *field = static_cast<uint8_t>(value);
}

// "/F3..." and "/F4...": the rest of the text, or the start value when there is none.
// A line break (possible in a command-line argument) ends the text, so the INI file written
// from it reads back the same.
void programSwitch(const Text& text)
{
    const char32_t choice = text.size() > 2 ? text[2] : U'\0';
    if (choice != U'3' && choice != U'4') return;
    Text rest = text.size() > 3 ? text.substr(3) : Text();
    rest = rest.substr(0, std::min(rest.find_first_of(U"\r\n"), size_t(kMaxProgramText)));
    if (choice == U'3') programSettings.viewerProgram = rest.empty() ? defaultViewer() : rest;
    else programSettings.editorProgram = rest.empty() ? defaultEditor() : rest;
}

// "/Pcp1252", "/P866", "/Pshift_jis" ...: a name that is no code page changes nothing.
void codePageSwitch(const Text& text)
{
    const std::optional<FileEncoding> page = codePageNamed(text.substr(2));
    if (page) programSettings.codePage = page;
}

// False for a letter the program does not know.
bool applySwitch(const Text& text)
{
    switch (text.size() > 1 ? upperChar(text[1]) : U'\0') {
    case U'?': showUsage(); break;
    case U'A': programSettings.autoSave = 1; break;
    case U'C': colorSwitch(text); break;
    case U'E': programSettings.editorMode = 1; break;
    case U'F': programSwitch(text); break;
    case U'H': programSettings.showHidden = 1; break;
    case U'K': programSettings.keepLastDir = 1; break;
    case U'L': programSettings.maxDescLength = clampDescLength(leadingNumber(text, 2)); break;
    case U'M': applyMonochromePreset(); break;
    case U'N': programSettings.noMouse = 1; break;
    case U'O': programSettings.insertMode = 0; break;
    case U'P': codePageSwitch(text); break;
    case U'Q': programSettings.quiet = 1; break;
    case U'S': programSettings.mouseUnderScreen = 1; break;
    case U'W': programSettings.wideLayout = 1; break;
    case U'X': programSettings.keepAttributes = 1; break;
    default: return false;
    }
    return true;
}

// ".ext^prefix^suffix": records beyond the limit are dropped. As for /F3 and /F4, a line break
// ends the text: a CR kept in a field would be taken for the line end when the INI file is read.
void applyAssociation(const Text& line)
{
    const Text text = line.substr(0, line.find_first_of(U"\r\n"));
    const size_t first = text.find(U'^', 1);
    if (first == Text::npos) return;
    const size_t second = text.find(U'^', first + 1);
    ViewerAssociation record;
    record.extension = text.substr(0, first);
    record.commandPrefix = text.substr(first + 1, second == Text::npos ? Text::npos : second - first - 1);
    if (second != Text::npos) record.commandSuffix = text.substr(second + 1);
    if (record.extension.size() < 2 || record.commandPrefix.empty()) return;
    if (static_cast<int>(programSettings.viewerAssociations.size()) >= kMaxViewerAssociations) return;
    programSettings.viewerAssociations.push_back(std::move(record));
}

// "│  text               │": an address line of the usage box.
Text usageBoxLine(const Text& inner)
{
    return fitColumns(Text(7, U' ') + glyph(0xB3) + U"  " + fitColumns(inner, 19) + glyph(0xB3), 75);
}

}  // namespace

long long leadingNumber(const Text& text, size_t from)
{
    size_t i = from;
    while (i < text.size() && text[i] == U' ') ++i;
    long long value = 0;
    for (; i < text.size() && text[i] >= U'0' && text[i] <= U'9'; ++i)
        value = value > kNumberCeiling / 10 ? kNumberCeiling : value * 10 + (text[i] - U'0');
    return value;
}

bool parseSwitch(const Text& text)
{
    if (text.empty()) return true;
    if (text[0] == U'/') return applySwitch(text);
    if (text[0] == U'.') applyAssociation(text);
    return true;
}

std::vector<Text> usageLines()
{
    std::vector<Text> lines = {
        U"TALVO/2 " + Text(kVersionLabel),
        U"TALVO2.EXE [[drive:][path\\path\\path]] edit specific directory",
        U"Other switches:",
        U"/?       - This helpscreen",
        U"/Caxxx   - Set custom colors : a=(F|D|E|T|B|W|H|C) and xxx from 0 to 127",
        U"/A       - Enable Autosave mode on Exit, ChangeDir, ChangeDisk",
        U"/E       - Start in Editor-Mode where Cursorposition is kept",
        U"/Fn<prg> - Change F3/F4-key program. e.g. /F4epm /F3listos2",
        U"/H       - Edit hidden files, too",
        U"/K       - Keep last Directory when change to parent-directory",
        U"/Lxxx    - Specify max.Descriptionlength from 20 to 511 (default:40)",
        U"/M       - Start in monochrome-Mode for LCD-Displays",
        U"/O       - Start in Overwrite-Mode (default:Insert)",
        U"",
        U"",
        U"me a picture-postcard, so I can see where my program travels to...            ",
        U"You can write discoverd bugs or undiscovered improvement-ideas, too.          ",
        U" Please send a STAMPED card to: ",
    };
    lines.push_back(fitColumns(Text(7, U' ') + glyph(0xDA) + glyphs(0xC4, 21) + glyph(0xBF), 75));
    for (const Text& address : makerAddressLines()) lines.push_back(usageBoxLine(address));
    lines.push_back(fitColumns(Text(7, U' ') + glyph(0xC0) + glyphs(0xC4, 21) + glyph(0xD9), 66) +
                    U"Hit any key");
    return lines;
}

void showUsage()
{
    clearScreen();
    for (const Text& line : usageLines()) ttyWrite(line + U"\n");
    ttyFlush();
    // Start-up has not yet asked for mouse reports: the switches before this one decide.
    setMouseReporting(programSettings.noMouse == 0, programSettings.mouseUnderScreen == 1);
    waitForKeyOrClick();
}
