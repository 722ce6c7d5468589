#include "control/emergency_save.hpp"
#include "state/program_buffers.hpp"

#include "console/screen_owners.hpp"
#include "directory/description_merge.hpp"
#include "directory/description_writer.hpp"
#include "directory/parked_file.hpp"
#include "host/host_directory_identity.hpp"
#include "host/host_paths.hpp"
#include "host/host_private_file.hpp"
#include "host/host_save.hpp"
#include "host/host_state_files.hpp"
#include "state/current_path.hpp"
#include "state/parked_files.hpp"
#include "state/program_settings.hpp"

namespace {

// Not owned: the pass cycle clears it before the table is destroyed.
EntryTable* liveTable = nullptr;

// Nobody is there to answer: a file another program changed is not merged, and one whose code
// page cannot hold a character is not re-encoded; their edits are parked instead.
bool savableWithoutQuestion(EntryTable& table)
{
    return descriptionFileReplaceable(table) && descriptionFileChange(table) == FileChange::None &&
           !saveNeedsUtf8(table, editorWidenedEncoding);
}

BesideRefusal refusalOf(PrivateFileOutcome outcome)
{
    switch (outcome) {
    case PrivateFileOutcome::Written: return BesideRefusal::None;
    case PrivateFileOutcome::RefusedLink: return BesideRefusal::Link;
    case PrivateFileOutcome::RefusedNotRegular: return BesideRefusal::NotRegular;
    case PrivateFileOutcome::RefusedOtherOwner: return BesideRefusal::OtherOwner;
    // Any outcome not listed above counts as not writable.
    default: return BesideRefusal::NotWritable;
    }
}

bool writtenAt(ParkingPlace& place, const std::string& bytes)
{
    const bool written = place.folder >= 0 && hostWritePrivateFileAt(place.folder, place.name, bytes) ==
                                                  PrivateFileOutcome::Written;
    closeParkingPlace(place);
    return written;
}

std::string stateReason(const ParkingPlace& place)
{
    if (!place.refusal.empty()) return "refused " + place.refusal;
    if (place.folder >= 0) return place.path + " could not be written";
    const std::string folder = parkedFilesDirectory();
    return folder.empty() ? "no state directory: the home directory is not known" : folder + " could not be made";
}

// Beside DESCRIPT.ION when that name is ours to write; else in the state directory, where
// nobody else can plant anything and a removed directory does not matter; else in a new
// private folder rather than nowhere.
EmergencyResult park(const std::string& bytes)
{
    EmergencyResult result;
    result.beside = refusalOf(hostWritePrivateFile(hostNameBytes(kUnsavedFileName), bytes));
    if (result.beside == BesideRefusal::None) {
        result.outcome = EmergencyOutcome::ParkedBeside;
        result.writtenTo = entryHostPath(kUnsavedFileName);
        return result;
    }
    ParkingPlace place = openParkingPlace(parkedFileName(hostCurrentDirBytes()), true);
    result.writtenTo = place.path;
    result.stateReason = stateReason(place);
    if (writtenAt(place, bytes)) {
        result.stateReason.clear();
        result.outcome = EmergencyOutcome::ParkedInStateDirectory;
        return result;
    }
    place = openFallbackParkingPlace();
    result.writtenTo = place.path;
    result.outcome = writtenAt(place, bytes) ? EmergencyOutcome::ParkedInTemporaryFolder : EmergencyOutcome::Failed;
    return result;
}

std::string besideReason(BesideRefusal refusal)
{
    const std::string beside = entryHostPath(kUnsavedFileName);
    switch (refusal) {
    case BesideRefusal::Link: return "refused " + beside + ": it is a symbolic link";
    case BesideRefusal::NotRegular: return "refused " + beside + ": it is not a regular file";
    case BesideRefusal::OtherOwner: return "refused " + beside + ": it belongs to another user";
    case BesideRefusal::NotWritable: return beside + " could not be written";
    default: return "";
    }
}

}  // namespace

void setLiveTable(EntryTable* table)
{
    liveTable = table;
    forgetTakenParkedFiles();
}

EmergencyResult saveForTermination()
{
    if (!liveTable) return {};
    EntryTable& table = *liveTable;
    keepTypedText();   // the row being edited, as far as it was typed
    if (table.modified != 1) return {};
    if (programSettings.autoSave == 1 && savableWithoutQuestion(table) &&
        saveDescriptions(table, {false, editorWidenedEncoding}).outcome == SaveOutcome::Saved) {
        removeTakenParkedFiles("");
        return {.outcome = EmergencyOutcome::Saved, .writtenTo = {}, .beside = BesideRefusal::None, .stateReason = {}};
    }
    // Autosave off, a save that would have asked, its save failed, or DESCRIPT.ION could not
    // be read: park them instead.
    const ParkedFile parked = parkedFileOfTable(table, hostCurrentDirectoryIdentity());
    if (parkedNothing(parked)) return {};
    const EmergencyResult result = park(parkedFileBytes(parked));
    if (result.outcome != EmergencyOutcome::Failed) removeTakenParkedFiles(result.writtenTo);
    return result;
}

std::string terminationNotice(const EmergencyResult& result)
{
    std::string lead = "talvo2: ";
    for (const std::string& reason : {besideReason(result.beside), result.stateReason})
        if (!reason.empty()) lead += reason + "; ";
    switch (result.outcome) {
    case EmergencyOutcome::ParkedBeside:
    case EmergencyOutcome::ParkedInStateDirectory:
    case EmergencyOutcome::ParkedInTemporaryFolder:
        return lead + "unsaved descriptions were written to " + result.writtenTo;
    case EmergencyOutcome::Failed:
        return lead + "unsaved descriptions could not be written";
    default:
        return "";
    }
}
