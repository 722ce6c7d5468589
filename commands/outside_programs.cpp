#include "commands/outside_programs.hpp"

#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "host/host_environment.hpp"
#include "host/host_process.hpp"
#include "screen/list_view.hpp"
#include "screen/message_row.hpp"
#include "screen/screen_primitives.hpp"
#include "state/current_path.hpp"
#include "state/program_settings.hpp"
#include "text/char_width.hpp"
#include "text/cp437.hpp"
#include "text/display_char.hpp"
#include "text/utf8_codec.hpp"

namespace {

// The host path in the shell's single quotes: a name never runs as code.
std::string quotedPath(const EntryTable& table, const DirEntry& entry)
{
    return shellQuote(entryHostPath(entryName(table, entry)));
}

std::string hostText(const Text& text) { return encodeUtf8Lossless(text); }

// From the last dot to the end; empty when the name has no dot past its first character
// that the leftward walk reaches (a leading dot makes the whole name the extension).
Text extensionOf(const Text& name)
{
    if (name.empty()) return Text();
    size_t i = name.size() - 1;
    while (name[i] != U'.' && i > 0) --i;
    return name[i] == U'.' ? name.substr(i) : Text();
}

void writeShellBanner()
{
    const Text edge = U"    " + glyphs(0xB2, 43) + U"\n";
    const Text lead = glyphs(0xB0, 2) + glyphs(0xB1, 2) + glyphs(0xB2, 2);
    const Text tail = glyphs(0xB2, 2) + glyphs(0xB1, 2) + glyphs(0xB0, 2);
    ttyWrite(U"\n" + edge);
    ttyWrite(lead + U" Type EXIT<enter> to return to Talvo/2 " + tail + U"\n");
    ttyWrite(edge + U"\n");
    ttyFlush();
}

// The terminal gets the cleared screen before the program does, so the screen drawn after
// it is sent against what the terminal really shows.
void presentBeforeHandover() { presentScreen(); }

// The shell's name is cut, not the key prompt, when the whole does not fit the row.
Text shellStartFailure(const Text& shell)
{
    const Text lead = U"ERROR : Could not start the shell ";
    const Text prompt = U" (Hit any key)";
    const int room = 79 - static_cast<int>(lead.size() + prompt.size());
    return pad79(lead + shell.substr(0, charsFittingColumns(shell, 0, room)) + prompt);
}

}  // namespace

std::string viewerCommandLine(const EntryTable& table, const DirEntry& entry)
{
    const std::string path = quotedPath(table, entry);
    std::string line = hostText(programSettings.viewerProgram) + " " + path;
    const Text extension = extensionOf(entryName(table, entry));
    if (extension.empty()) return line;
    // Every association is tried, so the last match wins.
    for (const ViewerAssociation& association : programSettings.viewerAssociations)
        if (equalsFolded(extension, association.extension))
            line = hostText(association.commandPrefix) + path + hostText(association.commandSuffix);
    return line;
}

std::string editorCommandLine(const EntryTable& table, const DirEntry& entry)
{
    return hostText(programSettings.editorProgram) + " " + quotedPath(table, entry);
}

void ViewFile(EntryTable& table)
{
    clearScreen();
    const std::string line = viewerCommandLine(table, currentEntry(table));
    ttyWrite(U"\n" + withControlGlyphs(decodeUtf8Lossless(line)) + U"\n\n");
    presentBeforeHandover();
    runShellCommand(line, table.directory);
    drawList(table);
}

void EditFile(EntryTable& table)
{
    clearScreen();
    presentBeforeHandover();
    runShellCommand(editorCommandLine(table, currentEntry(table)), table.directory);
    drawList(table);
}

void Shell(EntryTable& table)
{
    clearScreen();
    writeShellBanner();
    const std::string shell = shellProgram();
    presentBeforeHandover();
    const ProgramEnd end = runProgram(shell, table.directory);
    drawList(table);
    if (end.startError != 0) showBottomError(table, shellStartFailure(decodeUtf8Lossless(shell)));
}
