#include "commands/command_loop.hpp"

#include <cassert>
#include "commands/archive_description.hpp"
#include "commands/attribute_sync.hpp"
#include "commands/directory_messages.hpp"
#include "commands/file_carry.hpp"
#include "commands/file_commands.hpp"
#include "commands/navigation.hpp"
#include "commands/outside_programs.hpp"
#include "commands/page_command.hpp"
#include "commands/parked_descriptions.hpp"
#include "commands/row_clipboard.hpp"
#include "commands/search.hpp"
#include "commands/unsaved_guard.hpp"
#include "console/console_input.hpp"
#include "console/screen_owners.hpp"
#include "console/virtual_screen.hpp"
#include "editing/command_code.hpp"
#include "editing/key_bindings.hpp"
#include "editing/row_editor.hpp"
#include "screen/help_window.hpp"
#include "screen/list_view.hpp"
#include "screen/passing_note.hpp"
#include "screen/row_layout.hpp"
#include "screen/screen_primitives.hpp"
#include "state/current_path.hpp"
#include "state/description_undo.hpp"
#include "state/program_buffers.hpp"
#include "state/program_settings.hpp"

namespace {

struct LoopState {
    EntryTable& table;
    int editColumn = 0;
    int continueFlag = 1;
    int passResult = 0;
    bool helpOpen = false;
    bool resizedUnderHelp = false;
};

void redrawForNewSize(LoopState& s)
{
    EntryTable& table = s.table;
    // The help box stays until its key; the list follows when it closes. With no entry
    // left the "Program terminated." screen is up and there is no list to draw.
    if (s.helpOpen) s.resizedUnderHelp = true;
    if (s.helpOpen || entryCount(table) == 0) return;
    redrawAfterResize(table);
    if (!redrawScreenOwners()) drawStatusLine(table);
}

// While the loop runs, a resize redraws its screen.
struct ResizeScope {
    explicit ResizeScope(LoopState& s) { setResizeHandler([&s] { redrawForNewSize(s); }); }
    ~ResizeScope() { setResizeHandler(nullptr); }
};

void helpCommand(LoopState& s)
{
    s.helpOpen = true;
    showHelpWindow(s.table, furtherKeysHelp());
    s.helpOpen = false;
    if (!s.resizedUnderHelp) {
        drawList(s.table);
        return;
    }
    s.resizedUnderHelp = false;
    redrawAfterResize(s.table);
    drawStatusLine(s.table);
}

bool isEmpty(const DirEntry& entry) { return entry.descriptionBytes == 0; }

// The step of a navigation code, 0 when the move does not apply.
int navigationStep(const EntryTable& t, CommandCode code)
{
    const int cur = t.currentIndex, last = entryCount(t) - 1, page = screenRows - 3;
    switch (code) {
    case CommandCode::CursorUp: return cur > 0 ? -1 : 0;
    case CommandCode::CursorDown: return cur < last ? 1 : 0;
    case CommandCode::PageUp: return cur > 0 ? -page : 0;
    case CommandCode::PageDown: return cur < last ? page : 0;
    case CommandCode::FirstEntry: return -cur;
    case CommandCode::LastEntry: return last - cur;
    case CommandCode::TopOfScreen: return t.topIndex - cur;
    case CommandCode::BottomOfScreen: return t.topIndex + page - cur;
    default: return 0;
    }
}

// The step to the nearest entry with an empty description in direction, 0 when none.
int emptyStep(const EntryTable& t, int direction)
{
    for (int i = t.currentIndex + direction; i >= 0 && i < entryCount(t); i += direction)
        if (isEmpty(t.entries[i])) return i - t.currentIndex;
    return 0;
}

void moveBy(EntryTable& table, int step)
{
    if (step != 0) moveSelection(table, step);
}

void moveToFound(EntryTable& table, int index)
{
    if (index != -1) moveSelection(table, index - table.currentIndex);
}

// Rows the wheel moves the selection by, one at a time, so the list scrolls line by line.
constexpr int kWheelRows = 3;

void wheelCommand(EntryTable& table, CommandCode step)
{
    for (int i = 0; i < kWheelRows; ++i) moveBy(table, navigationStep(table, step));
}

void pointRowCommand(LoopState& s)
{
    moveBy(s.table, pointedRow.index - s.table.currentIndex);
    if (pointedRow.textPos >= 0) s.editColumn = pointedRow.textPos;
}

void endPass(LoopState& s, int passResult)
{
    s.passResult = passResult;
    s.continueFlag = 0;
}

void enterCommand(LoopState& s)
{
    EntryTable& table = s.table;
    const DirEntry& entry = currentEntry(table);
    if (!entry.isDirectory) {
        s.editColumn = 0;
        if (table.currentIndex < entryCount(table) - 1) moveSelection(table, +1);
        return;
    }
    // Checked before the question: a directory that cannot be listed costs no edits.
    const HostDirTarget target = enterDirectory(entryName(table, entry));
    if (target.error != PcError::NoError) return showListingFailure(table, target.error);
    if (!passUnsavedGuard(table, CommandCode::Enter)) return;
    changeToTarget(target);
    endPass(s, 1);
}

void rereadCommand(LoopState& s)
{
    const HostDirTarget target = hostRereadTarget();
    if (target.error != PcError::NoError) return showListingFailure(s.table, target.error);
    if (!passUnsavedGuard(s.table, CommandCode::Reread)) return;
    changeToTarget(target);
    endPass(s, 1);
}

// F2 says what it saved, or that there was nothing; a save that failed has said so itself.
void saveCommand(EntryTable& table)
{
    if (!table.modified) return showPassingNote(U"Nothing to save");
    writeDescriptionFile(table);
    if (!table.modified) showPassingNote(savedNoteText(table));
}

// F5 and F6: the list is read again, here, with the carried entry selected.
void carryCommand(LoopState& s, bool move)
{
    if (carryCurrentFile(s.table, move)) endPass(s, 1);
}

void changeDriveCommand(LoopState& s)
{
    if (passUnsavedGuard(s.table, CommandCode::ChangeDrive) && promptDrive(s.table)) endPass(s, 1);
}

// Ctrl-Z and Ctrl-Y: the changed row is selected and shows the text the step gives it; the
// mark follows the net change; the bottom row says what was done.
void undoCommand(LoopState& s, bool redo)
{
    EntryTable& table = s.table;
    const int index = swapRememberedDescription(table, redo);
    if (index < 0) return showPassingNote(redo ? U"Nothing to redo" : U"Nothing to undo");
    moveBy(table, index - table.currentIndex);
    setCursor(0, selectedScreenRow(table));
    // A change of several rows (Alt-G) shows them all again.
    const int rows = descriptionUndo.swapped;
    if (rows > 1) drawList(table);
    else drawEntryRow(table, index);
    drawTopBar(table, -1);
    setCursor(rowLayout.descriptionColumn, selectedScreenRow(table));
    s.editColumn = 0;
    const Text what = rows > 1 ? numberText(rows) + U" descriptions" : U"description of " + entryName(table, table.entries[index]);
    showPassingNote((redo ? U"Redone: " : U"Undone: ") + what);
}

// The commands that act on the list or reach outside it; false for codes it does not know.
bool runRowCommand(LoopState& s, CommandCode code)
{
    EntryTable& table = s.table;
    switch (code) {
    case CommandCode::CopyRow: CopyRow(table); break;
    case CommandCode::CutRow: CutRow(table); break;
    case CommandCode::PasteRow: PasteRow(table); break;
    case CommandCode::DeleteLine: DeleteLine(table); break;
    case CommandCode::ViewFile: ViewFile(table); break;
    case CommandCode::EditFile: EditFile(table); break;
    case CommandCode::Shell: Shell(table); break;
    case CommandCode::SaveSetup: SaveSetup(table); break;
    case CommandCode::ChoosePage: choosePageCommand(table); break;
    case CommandCode::DeleteFile: DeleteFile(table, s.continueFlag, s.passResult); break;
    case CommandCode::TakeFileIdDiz: TakeFileIdDiz(table); break;
    case CommandCode::TakeAttributeTexts: TakeAttributeTexts(table); break;
    default: return false;
    }
    return true;
}

void carryOut(LoopState& s, CommandCode code)
{
    EntryTable& table = s.table;
    switch (code) {
    case CommandCode::PreviousEmpty: moveBy(table, emptyStep(table, -1)); break;
    case CommandCode::NextEmpty: moveBy(table, emptyStep(table, +1)); break;
    case CommandCode::Enter: enterCommand(s); break;
    case CommandCode::PointRow: pointRowCommand(s); break;
    case CommandCode::WheelUp: wheelCommand(table, CommandCode::CursorUp); break;
    case CommandCode::WheelDown: wheelCommand(table, CommandCode::CursorDown); break;
    case CommandCode::Help: helpCommand(s); break;
    case CommandCode::Save: saveCommand(table); break;
    case CommandCode::Search: moveToFound(table, startSearch(table)); break;
    case CommandCode::SearchAgain: if (!searchText.empty()) moveToFound(table, searchNext(table)); break;
    case CommandCode::ChangeDrive: changeDriveCommand(s); break;
    case CommandCode::Reread: rereadCommand(s); break;
    case CommandCode::CopyFile: carryCommand(s, false); break;
    case CommandCode::MoveFile: carryCommand(s, true); break;
    case CommandCode::Undo: undoCommand(s, false); break;
    case CommandCode::Redo: undoCommand(s, true); break;
    case CommandCode::Exit: if (passUnsavedGuard(table, CommandCode::Exit)) endPass(s, 0); break;
    default:
        if (!runRowCommand(s, code)) moveBy(table, navigationStep(table, code));
        break;
    }
}

}  // namespace

int runCommandLoop(EntryTable& table)
{
    LoopState s{table};
    ResizeScope scope(s);
    forgetDescriptionChange();
    layOutRows(table);
    selectLastDir(table);
    selectCarriedEntry(table);
    drawList(table);
    announceUnreadableDescriptionFile(table);
    announceOtherSpelling(table);
    offerParkedDescriptions(table);
    showQueuedPassingNote();
    while (s.continueFlag) {
        const CommandCode code = editCurrentRow(table, s.editColumn);
        if (programSettings.editorMode == 0) s.editColumn = 0;
        carryOut(s, code);
        assert(positionsInRange(table));
        removeParkedFilesOnceSaved(table);
    }
    return s.passResult;
}
