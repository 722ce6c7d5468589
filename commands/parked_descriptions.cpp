/*
 * Offers descriptions that were parked unsaved, from a file beside the listed ones and from one
 * kept for the current directory. A file that is taken in goes into the table and marks it
 * modified, and its path is remembered. The file itself stays until removeParkedFilesOnceSaved
 * finds the table unmodified, so the parked copy outlives a cancelled save.
 */
#include "commands/parked_descriptions.hpp"

#include <optional>
#include <set>
#include "commands/directory_messages.hpp"
#include "console/console_input.hpp"
#include "directory/description_reader.hpp"
#include "host/host_files.hpp"
#include "host/host_private_file.hpp"
#include "screen/list_view.hpp"
#include "screen/row_layout.hpp"
#include "screen/message_row.hpp"
#include "screen/screen_primitives.hpp"
#include "state/current_path.hpp"
#include "state/parked_files.hpp"
#include "state/program_settings.hpp"
#include "state/unsaved_file_name.hpp"

namespace {

const Text kBesideQuestion = U"WARNING: Unsaved descriptions in DESCRIPT.ION.unsaved. Take them in?   (Yes/No)";
const Text kStateQuestion = U"WARNING: Unsaved descriptions of this dir. were parked. Take them in?  (Yes/No)";

enum class Answer { NotAsked, Kept, Taken };

Answer offerParkedFile(EntryTable& table, const std::string& path, const Text& question)
{
    const std::optional<std::string> bytes = hostReadPrivateFile(path);
    // A file that yields no bytes raises no question, which the caller must tell from an answer of
    // N.
    if (!bytes) return Answer::NotAsked;
    showBottomRow(pad79(question), programSettings.colors.warning);
    if (askLetters("YN") != U'Y') return Answer::Kept;
    warnOverLongDescriptions(attachDescriptionBytes(table, *bytes));
    table.modified = 1;
    rememberTakenParkedFile(path);
    return Answer::Taken;
}

}  // namespace

void offerParkedDescriptions(EntryTable& table)
{
    static std::set<std::string> offeredDirectories;
    // insert reports false for a path already in the set, so each directory is offered once per
    // run, even after an N.
    if (!offeredDirectories.insert(hostCurrentDirBytes()).second) return;
    const Answer beside = offerParkedFile(table, entryHostPath(kUnsavedFileName), kBesideQuestion);
    const Answer state = offerParkedFile(table, parkedFileOfCurrentDirectory(), kStateQuestion);
    if (beside == Answer::NotAsked && state == Answer::NotAsked) return;
    // Any question has overwritten the bottom row, so even two refusals need the status line drawn
    // again.
    if (beside == Answer::Taken || state == Answer::Taken) drawList(table);   // the rows and the mark
    else drawStatusLine(table);
    setCursor(rowLayout.descriptionColumn, selectedScreenRow(table));
}

void removeParkedFilesOnceSaved(const EntryTable& table)
{
    if (table.modified == 0 && anyTakenParkedFiles()) removeTakenParkedFiles("");
}
