#include "control/pass_cycle.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include "commands/command_loop.hpp"
#include "console/console_input.hpp"
#include "console/console_session.hpp"
#include "console/virtual_screen.hpp"
#include "host/host_memory.hpp"
#include "control/directory_reading.hpp"
#include "control/emergency_save.hpp"
#include "control/long_options.hpp"
#include "control/long_work_watch.hpp"
#include "control/out_of_memory.hpp"
#include "control/startup.hpp"
#include "screen/list_view.hpp"
#include "screen/message_row.hpp"
#include "screen/passing_note.hpp"
#include "screen/screen_primitives.hpp"
#include "state/program_settings.hpp"
#include "state/current_path.hpp"
#include "terminal/terminal_session.hpp"
#include "text/utf8_codec.hpp"

namespace {

Text trimmedRow(int row)
{
    Text line;
    for (int c = 0; c < screenGrid.cols; ++c) line += screenGrid.at(row, c).glyph;
    return line.substr(0, line.find_last_not_of(U' ') + 1);
}

// What the teletype wrote since the pass cleared the screen: the scan's message.
Text teletypeText()
{
    Text text;
    const int lastRow = screenGrid.cursorCol > 0 ? screenGrid.cursorRow : screenGrid.cursorRow - 1;
    for (int row = 0; row <= lastRow; ++row) {
        const Text line = trimmedRow(row);
        if (!line.empty()) text += (text.empty() ? U"" : U"\n") + line;
    }
    return text;
}

// A fresh table of the current directory; nullptr when the scan failed (its message is on
// the screen).
std::unique_ptr<EntryTable> scannedTable()
{
    // 600 rows of texts: too large for the stack.
    auto table = std::make_unique<EntryTable>();
    // The pass's work goes through its directory's descriptor (empty where it cannot be opened:
    // then the working directory, as before).
    table->directory = hostOpenCurrentDirectory();
    table->pageSetting = pageSettingOf(programSettings);
    setOutOfMemoryLine("reading");
    if (scanDirectory(*table) != PcError::NoError) return nullptr;
    return table;
}

// Moves are checked before they are made, so a scan fails after the first pass only when
// the directory changed in between. Then the pass goes back to the directory the last pass
// showed, and failure holds the scan's message for the bottom row.
std::unique_ptr<EntryTable> tableForPass(bool firstPass, Text& failure)
{
    std::unique_ptr<EntryTable> table = scannedTable();
    if (table || firstPass) return table;
    const Text message = teletypeText();
    failure = message.substr(message.rfind(U'\n') + 1);
    returnToRememberedDirectory();
    clearScreen();
    return scannedTable();
}

void showFailureOverList(EntryTable& table, const Text& failure)
{
    drawList(table);
    showBottomError(table, pad79(failure));
}

// Saves or parks unsaved descriptions, restores the terminal and ends: 128 + signal, or 1
// when the terminal went away.
void handleTermination(int signal)
{
    const std::string notice = terminationNotice(saveForTermination());
    if (!notice.empty()) printAfterRestore(notice);
    closeConsoleSession();
    std::exit(signal > 0 ? 128 + signal : 1);
}

int runOnTerminal(int argc, char** argv)
{
    if (!standardStreamsAreTerminals()) {
        std::fprintf(stderr, "talvo2: standard input and output must be a terminal\n");
        return 1;
    }
    if (!openConsoleSession()) {
        std::fprintf(stderr, "talvo2: %s\n", terminalSessionError().c_str());
        return 1;
    }
    setTerminationHandler(handleTermination);
    const int exitCode = runPassCycle(argc, argv);
    closeConsoleSession();
    return exitCode;
}

}  // namespace

int runPassCycle(int argc, char** argv)
{
    int passResult = 1;
    startUp(argc, argv);
    for (bool firstPass = true; passResult == 1; firstPass = false) {
        clearScreen();
        Text failure = firstPass ? unknownSwitchNotice() : Text();
        if (firstPass) queuePassingNote(startDirectoryNotice());
        std::unique_ptr<EntryTable> table = tableForPass(firstPass, failure);
        if (!table) {
            printAfterRestore(encodeUtf8Lossless(teletypeText()));
            return 1;
        }
        hostRememberCurrentDir();
        setLiveTable(table.get());
        readDescriptionFile(*table);
        if (!failure.empty()) showFailureOverList(*table, failure);
        announceStoppedWork(*table);
        handOverKeptKeys();
        setOutOfMemoryLine("in");
        passResult = runCommandLoop(*table);
        setLiveTable(nullptr);
        table.reset();
        clearScreen();
    }
    farewell();
    return 0;
}

int talvo2Main(int argc, char** argv)
{
    hostKeepLargeBlocksMapped();
    watchForOutOfMemory();
    setOutOfMemoryLine("in");
    // Nothing else throws: an allocation that fails may be anywhere, and ends the program.
    try {
        if (const std::optional<int> answered = answerLongOption(argc, argv)) return *answered;
        return runOnTerminal(argc, argv);
    } catch (const std::bad_alloc&) {
        setLiveTable(nullptr);   // its table went with the stack
        endOutOfMemory();
    }
}
