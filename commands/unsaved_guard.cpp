#include "commands/unsaved_guard.hpp"

#include "commands/directory_messages.hpp"
#include "screen/list_view.hpp"
#include "screen/message_row.hpp"
#include "state/program_settings.hpp"

namespace {

const char32_t* guardQuestion(CommandCode command)
{
    switch (command) {
    case CommandCode::Enter: return U"WARNING: Descriptionfile not saved. Save before changing dir.?  (Yes/No/Cancel)";
    case CommandCode::ChangeDrive: return U"WARNING: Descriptionfile not saved. Save before changing drive? (Yes/No/Cancel)";
    case CommandCode::CopyFile:
    case CommandCode::MoveFile: return U"WARNING: Descriptionfile not saved. Save before copying/moving? (Yes/No/Cancel)";
    case CommandCode::Reread: return U"WARNING: Descriptionfile not saved. Save before rereading dir.? (Yes/No/Cancel)";
    default: return U"WARNING: Descriptionfile not saved. Save before exit ?          (Yes/No/Cancel)";
    }
}

}  // namespace

bool passUnsavedGuard(EntryTable& table, CommandCode command)
{
    if (programSettings.autoSave && table.modified) writeDescriptionFile(table);
    if (!table.modified) return true;
    showBottomRow(guardQuestion(command), programSettings.colors.warning);
    // Esc, which ends the program from the list, is Cancel here: nobody is left stuck.
    switch (askLetters("YNC\x1b")) {
    case U'Y':
        // A failed save has shown its error, a cancelled one its question; either way the
        // command waits until the user decides again.
        writeDescriptionFile(table);
        return !table.modified;
    case U'N':
        return true;
    default:   // C or Esc
        drawStatusLine(table);
        return false;
    }
}
