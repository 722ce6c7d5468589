#include "control/emergency_save.hpp"

#include <set>
#include "control/program_settings.hpp"
#include "directory/current_path.hpp"
#include "directory/description_writer.hpp"
#include "platform/console_input.hpp"
#include "platform/host_files.hpp"
#include "screen/list_view.hpp"
#include "screen/message_row.hpp"
#include "screen/screen_primitives.hpp"

namespace {

EntryTable* liveTable = nullptr;
int liveEditIndex = -1;
const Text* liveEditText = nullptr;

void applyLiveEdit(EntryTable& table)
{
    if (!liveEditText || liveEditIndex < 0 || liveEditIndex >= table.count) return;
    table.entries[liveEditIndex].description = *liveEditText;
}

// The guard's save: the file is removed when no line is left, as writeDescriptionFile does.
bool saveDescriptionFile(EntryTable& table, const std::string& bytes)
{
    unprotectDescriptionFile(table);
    if (bytes.empty())
        return !table.descriptionFileExisted || hostDelete(table.descriptionFileName) == NO_ERROR;
    return hostSaveFile(table.descriptionFileName, bytes) == SaveOutcome::Saved;
}

}  // namespace

void setLiveTable(EntryTable* table) { liveTable = table; }

void setLiveEdit(int index, const Text* text)
{
    liveEditIndex = index;
    liveEditText = text;
}

EmergencyOutcome saveForTermination()
{
    if (!liveTable) return EmergencyOutcome::NothingToSave;
    EntryTable& table = *liveTable;
    applyLiveEdit(table);
    if (table.modified != 1) return EmergencyOutcome::NothingToSave;
    int namesSkipped = 0;
    const std::string bytes = descriptionFileBytes(table, namesSkipped);
    if (programSettings.autoSave == 1 && saveDescriptionFile(table, bytes)) return EmergencyOutcome::Saved;
    // Autosave off, or its save failed: the descriptions still go somewhere.
    if (hostSaveFile(kUnsavedFileName, bytes) == SaveOutcome::Saved) return EmergencyOutcome::WroteUnsavedFile;
    return EmergencyOutcome::Failed;
}

std::string terminationNotice(EmergencyOutcome outcome)
{
    switch (outcome) {
    case EmergencyOutcome::WroteUnsavedFile:
        return "talvo2: unsaved descriptions were written to " + entryHostPath(kUnsavedFileName);
    case EmergencyOutcome::Failed:
        return "talvo2: unsaved descriptions could not be written";
    default:
        return "";
    }
}

void announceUnsavedFile(EntryTable& table)
{
    static std::set<Text> announcedDirectories;
    if (!hostFileExists(kUnsavedFileName) || !announcedDirectories.insert(currentDirectory).second) return;
    showBottomRow(pad79(U"NOTE: DESCRIPT.ION.unsaved has descriptions not saved last time. (Hit any key)"),
                  programSettings.colors.warning);
    waitForAnyKey();
    drawStatusLine(table);
    setCursor(23, table.currentIndex - table.topIndex + 1);
}
