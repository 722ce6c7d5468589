/*
 * Offers descriptions that were parked unsaved and, after a Yes, makes them unsaved edits of the
 * table again. offerParkedDescriptions goes through the candidate files; offerParkedFile parses
 * one, compares it with the rows as they are now and asks only when it would change something.
 * Rows the description file has left alone are taken together, while rows changed on both sides
 * are put to the user singly. Taken files are remembered and stay on disk until
 * removeParkedFilesOnceSaved finds the table saved, so the parked text is not lost if the session
 * ends before that.
 */
#include "commands/parked_descriptions.hpp"

#include <fcntl.h>
#include <memory>
#include <optional>
#include <set>
#include "commands/directory_messages.hpp"
#include "console/console_input.hpp"
#include "directory/description_merge.hpp"
#include "directory/description_reader.hpp"
#include "directory/entry_lookup.hpp"
#include "directory/parked_file.hpp"
#include "host/host_file_stream.hpp"
#include "host/host_files.hpp"
#include "host/host_paths.hpp"
#include "host/host_private_file.hpp"
#include "host/host_state_files.hpp"
#include "screen/list_view.hpp"
#include "screen/message_row.hpp"
#include "screen/row_layout.hpp"
#include "screen/screen_primitives.hpp"
#include "state/current_path.hpp"
#include "state/parked_files.hpp"
#include "state/program_settings.hpp"
#include "state/unsaved_file_name.hpp"
#include "text/char_width.hpp"

namespace {

const Text kBesideQuestion = U"WARNING: Unsaved descriptions in DESCRIPT.ION.unsaved. Take them in?   (Yes/No)";
const Text kStateQuestion = U"WARNING: Unsaved descriptions of this dir. were parked. Take them in?  (Yes/No)";
const Text kBesideTooLarge = U"ERROR : DESCRIPT.ION.unsaved is over 64 MiB: not taken in  (Hit any key)";
const Text kStateTooLarge = U"ERROR : Parked descriptions of this dir. are over 64 MiB: not taken in  (Hit any key)";

// NotAsked covers a file that could not be used as well as one with nothing new. Kept means the
// user declined, and the file stays where it is.
enum class Answer { NotAsked, Kept, Taken };

// A parked file already read, with the texts for its place. The status in content decides whether
// its bytes may be used.
struct Candidate {
    PrivateFileContent content;
    std::string path;      // for the removal once saved
    Text question;
    Text tooLarge;
};

// A row the file may take: its index and the parked text.
struct RowChange {
    int index = -1;
    Text text;
};
// The plan for one parked file, made before the question so that a file with nothing to give
// raises none. A parked row lands in one of the lists or in neither.
struct TakeBack {
    std::vector<RowChange> unchangedHere;   // the file still has the base: taken
    std::vector<RowChange> changedHere;     // both changed: the user decides
};

// A file as earlier versions parked it holds every row and no bases: whatever differs from
// the file now may be this user's edit or another program's, so each such row is asked about.
std::vector<ParkedRow> rowsOfWholeTable(const EntryTable& table, std::string_view bytes)
{
    // A scratch table with the same rows takes the parked bytes as if they were the description
    // file, under the same directory and page setting. Both tables can then be compared row by row
    // at the same index, which relies on copyRows keeping the order.
    auto parked = std::make_unique<EntryTable>();
    parked->directory = table.directory;
    parked->pageSetting = table.pageSetting;
    copyRows(*parked, table);
    warnOverLongDescriptions(attachDescriptionBytes(*parked, bytes));
    std::vector<ParkedRow> rows;
    // Only rows that differ are kept. Their baseKnown of false sends them to changedHere in
    // takeBackOf, where the user is asked.
    for (int i = 0; i < entryCount(table); ++i)
        if (packedDescription(*parked, parked->entries[i]) != packedDescription(table, table.entries[i]))
            rows.push_back({.name = unpackUtf8Lossless(packedName(table, table.entries[i])),
                            .base = {},
                            .text = entryDescription(*parked, parked->entries[i]),
                            .baseKnown = false});
    return rows;
}

// Compares three texts: parked, base and present. With base "Old" and parked "New", a present
// "Old" is taken without a further question, "Other" is asked about, and "New" needs nothing.
// Without a known base a differing row counts as changed on both sides. The table itself is not
// touched.
TakeBack takeBackOf(const EntryTable& table, const std::vector<ParkedRow>& rows)
{
    TakeBack plan;
    const EntryLookup lookup = makeEntryLookup(table);
    for (const ParkedRow& row : rows) {
        const PackedText name = packUtf8Lossless(row.name);
        const int index = findPackedEntry(lookup, name);
        if (index < 0 || packedName(table, table.entries[index]) != name) continue;   // gone, or another case
        const Text now = entryDescription(table, table.entries[index]);
        if (now == row.text) continue;
        if (row.baseKnown && now == row.base) plan.unchangedHere.push_back({index, row.text});
        else plan.changedHere.push_back({index, row.text});
    }
    return plan;
}

// Enters the text as an edit of this session, marking both the row and the table so that there is
// something to save. The index dates from the making of the plan, so nothing in between may add,
// remove or reorder entries.
void takeRow(EntryTable& table, const RowChange& change)
{
    DirEntry& entry = table.entries[change.index];
    editDescription(table, entry, change.text);
    markEdited(entry);
    table.modified = 1;
}

// The row shows the text the file has now, the bottom row the parked one.
Text bothChangedQuestion(const Text& parked)
{
    const Text answers = U"  Take it?  (Yes/No)";
    Text shown = parked;
    // Control characters become blanks, so that the parked text stays on its single row.
    for (char32_t& c : shown)
        if (c < U' ') c = U' ';
    // The 22 is the length of "Both changed. Parked: ". With the 20 of the answers, 37 columns
    // remain; a longer text is cut to 32 and given the 5 of "[...]".
    const int room = 79 - static_cast<int>(answers.size()) - 22;
    if (textColumns(shown) > room) shown = fitColumns(shown, room - 5) + U"[...]";
    return U"Both changed. Parked: " + fitColumns(shown, room) + answers;
}

// Each row is selected while it is asked about; the selection goes back afterwards.
void askRowByRow(EntryTable& table, const std::vector<RowChange>& changes)
{
    const int top = table.topIndex;
    const int current = table.currentIndex;
    for (const RowChange& change : changes) {
        moveSelection(table, change.index - table.currentIndex);
        drawList(table);
        showBottomRow(bothChangedQuestion(change.text), programSettings.colors.warning);
        if (askLetters("YN") == U'Y') takeRow(table, change);
    }
    // Put back directly, without drawing: the screen still shows the last row asked about until
    // offerParkedDescriptions redraws the list.
    table.topIndex = top;
    table.currentIndex = current;
}

// Bytes that do not parse are read as the older form that holds the whole table. A file that
// parses but records another directory gives nothing, so its rows cannot reach files that merely
// share their names.
std::optional<ParkedFile> parkedOf(const EntryTable& table, const std::string& bytes)
{
    std::optional<ParkedFile> parked = parseParkedFile(bytes);
    if (!parked) return ParkedFile{.directory = {}, .rows = rowsOfWholeTable(table, bytes), .droppedLines = {}};
    if (!sameDirectory(parked->directory, hostCurrentDirectoryIdentity())) return std::nullopt;
    return parked;
}

// The parked lines of deleted files that the description file still has.
std::vector<std::string> linesStillThere(const EntryTable& table, const std::vector<std::string>& lines)
{
    // 64 MiB, or 67108864 bytes. The size is tested before readAt, so a larger file is not loaded
    // and counts as holding none of the lines.
    constexpr uint64_t kLargest = uint64_t(64) << 20;
    if (lines.empty() || table.descriptionFileUnreadable) return {};
    HostOpenRead file = hostOpenForReading(table.directory, table.descriptionFileName);
    std::string bytes;
    const bool read = file.status == ReadStatus::Read && file.source.size <= kLargest &&
                      readAt(file.source, 0, file.source.size, bytes);
    // Closed before the result is looked at, so the early return below leaves nothing open.
    hostCloseSource(file.source);
    std::vector<std::string> there;
    if (!read) return there;
    // A line counts when its bytes occur anywhere in the file. Empty lines are passed over because
    // a search for nothing matches at once.
    for (const std::string& line : lines)
        if (!line.empty() && bytes.find(line) != std::string::npos) there.push_back(line);
    return there;
}

// The deletions become the table's: their lines go at the next save.
void takeDroppedLines(EntryTable& table, const std::vector<std::string>& lines)
{
    if (lines.empty()) return;
    // Added before the merge, so that mergeDescriptionFile already finds them in the table; the
    // mark is then worked out from the result.
    table.droppedLineBytes.insert(table.droppedLineBytes.end(), lines.begin(), lines.end());
    mergeDescriptionFile(table);
    table.modified = changesPending(table) ? 1 : 0;
}

Answer offerParkedFile(EntryTable& table, const Candidate& c)
{
    // Too large is the one failure the user is told of; the next line then leaves with it as with
    // the others.
    if (c.content.status == PrivateRead::TooLarge) showBottomError(table, pad79(c.tooLarge));
    if (c.content.status != PrivateRead::Read) return Answer::NotAsked;
    const std::optional<ParkedFile> parked = parkedOf(table, c.content.bytes);
    if (!parked) return Answer::NotAsked;
    const TakeBack plan = takeBackOf(table, parked->rows);
    const std::vector<std::string> dropped = linesStillThere(table, parked->droppedLines);
    if (plan.unchangedHere.empty() && plan.changedHere.empty() && dropped.empty()) return Answer::NotAsked;
    showBottomRow(pad79(c.question), programSettings.colors.warning);
    if (askLetters("YN") != U'Y') return Answer::Kept;
    // Comes before the rows because it merges the file again and sets table.modified anew; the
    // rows taken afterwards set it to 1 themselves.
    takeDroppedLines(table, dropped);
    for (const RowChange& change : plan.unchangedHere) takeRow(table, change);
    askRowByRow(table, plan.changedHere);
    // Reached even when the user refused some or all of the single rows: the file as a whole
    // counts as dealt with and goes after the save.
    rememberTakenParkedFile(c.path);
    return Answer::Taken;
}

// The file is read through the open folder, so the place is closed only after that. Without a
// folder the content stays as constructed.
Candidate inStateDirectory(const std::string& fileName)
{
    ParkingPlace place = openParkingPlace(fileName, false);
    Candidate c{.content = {}, .path = place.path, .question = kStateQuestion, .tooLarge = kStateTooLarge};
    if (place.folder >= 0) c.content = hostReadPrivateFileAt(place.folder, place.name);
    closeParkingPlace(place);
    return c;
}

std::vector<Candidate> candidates()
{
    const std::string here = hostCurrentDirBytes();
    std::vector<Candidate> files;
    files.push_back({.content = hostReadPrivateFileAt(AT_FDCWD, hostNameBytes(kUnsavedFileName)),
                     .path = entryHostPath(kUnsavedFileName),
                     .question = kBesideQuestion,
                     .tooLarge = kBesideTooLarge});
    files.push_back(inStateDirectory(parkedFileName(here)));
    // The older name is added only when it differs, or the same file would be offered twice.
    if (legacyParkedFileName(here) != parkedFileName(here)) files.push_back(inStateDirectory(legacyParkedFileName(here)));
    return files;
}

}  // namespace

void offerParkedDescriptions(EntryTable& table)
{
    static std::set<std::string> offeredDirectories;
    // insert reports false for a directory already in the set, so a directory is offered once in a
    // run of the program, whatever the answer was.
    if (!offeredDirectories.insert(hostCurrentDirBytes()).second) return;
    bool asked = false;
    bool taken = false;
    // Each file is compared with the table as the one before left it, so a text already taken from
    // the first is not asked about again in the second.
    for (const Candidate& c : candidates()) {
        const Answer answer = offerParkedFile(table, c);
        asked = asked || answer != Answer::NotAsked;
        taken = taken || answer == Answer::Taken;
    }
    if (!asked) return;
    if (taken) drawList(table);   // the rows and the mark
    else drawStatusLine(table);
    // The questions moved the cursor to the bottom row; this returns it to the description of the
    // selected entry.
    setCursor(rowLayout.descriptionColumn, selectedScreenRow(table));
}

// Meant to follow a save. A save that failed or was cancelled leaves table.modified set, and the
// parked files then stay as the only copy on disk of the edits taken from them.
void removeParkedFilesOnceSaved(const EntryTable& table)
{
    if (table.modified != 0) return;
    if (anyTakenParkedFiles()) removeTakenParkedFiles("");
}
