#include "editing/row_editor.hpp"

#include <algorithm>
#include <cassert>
#include <string_view>
#include "console/console_input.hpp"
#include "console/screen_owners.hpp"
#include "console/virtual_screen.hpp"
#include "editing/command_code.hpp"
#include "editing/editor_hints.hpp"
#include "editing/key_bindings.hpp"
#include "editing/line_editor.hpp"
#include "editing/prompt_line.hpp"
#include "screen/list_view.hpp"
#include "screen/passing_note.hpp"
#include "screen/row_layout.hpp"
#include "screen/screen_primitives.hpp"
#include "state/attribute_texts.hpp"
#include "state/description_limits.hpp"
#include "state/description_undo.hpp"
#include "state/program_settings.hpp"
#include "text/char_width.hpp"
#include "text/cp437.hpp"
#include "text/display_char.hpp"

namespace {

// The edit field: a marker, the description's text cells, a marker (columns 22..78 on the
// 80-column screen, 55 text cells).
int fieldColumn() { return rowLayout.descriptionColumn - 1; }
int textColumn() { return rowLayout.descriptionColumn; }
int textCells() { return rowLayout.descriptionCells; }

struct EditState {
    EntryTable& table;
    EditLine line;
    Text before;             // the description as the row had it: the run of edits is one change
    bool changed = false;
    CommandCode result = CommandCode::None;
    int topBarColumn = -1;   // what the top bar shows, so a repaint can show it again
    bool refused = false;    // the last key, a character, did not fit: the screen stays as it is
    bool limitNoted = false; // the note on the bottom row is the length limit's
};

// The columns a click on the top bar acts on: its labels of F1 and Esc.
constexpr std::u32string_view kHelpLabel = U"F1=Help";
constexpr std::u32string_view kExitLabel = U"ESC=Exit";

int len(const EditState& s) { return static_cast<int>(s.line.text.size()); }

// With single-width text the cursor stops at column 77 (offset 54), as with the byte screen.
void adjustScroll(EditState& s) { scrollToCursor(s.line, textCells()); }

void drawField(const EditState& s)
{
    const size_t shown = charsFittingColumns(s.line.text, s.line.scroll, textCells());
    Text cells = withLineBreakGlyphs(s.line.text.substr(s.line.scroll, shown));
    // An empty field shows the attribute text /X offers, as its row does.
    if (s.line.text.empty()) {
        const Text offered = attributeTextShown(s.table, currentEntry(s.table));
        if (!offered.empty()) cells = attributeFieldText(offered);
    }
    Text field = U" " + fitColumns(cells, textCells()) + U" ";
    if (s.line.scroll > 0) field.front() = glyph(0x11);
    if (static_cast<size_t>(len(s)) > s.line.scroll + shown) field.back() = glyph(0x10);
    VioWrtCharStrAtt(field, selectedScreenRow(s.table), fieldColumn(), programSettings.colors.editRow);
}

void placeCursor(const EditState& s)
{
    const int offset = cursorOffset(s.line);
    // Outside the text cells the cursor would stand on a marker or past the field.
    assert(offset >= 0 && offset < textCells());
    setCursor(textColumn() + offset, selectedScreenRow(s.table));
}

void showColumn(EditState& s, int column)
{
    s.topBarColumn = column;
    drawTopBar(s.table, column);
}

void showModified(EditState& s, int modified)
{
    if (s.table.modified == modified) return;
    s.table.modified = modified;
    drawTopBar(s.table, -1);
}

// After a key changed the text: typed back to the read text, the row leaves nothing to save.
void markModified(EditState& s)
{
    const DirEntry& entry = currentEntry(s.table);
    const bool pending = entry.edited || !isReadDescription(s.table, entry, s.line.text) ||
                         changesPending(s.table, s.table.currentIndex);
    showModified(s, pending ? 1 : 0);
}

// Compared as the row will keep them: trailing blanks, read or typed, are no change.
bool isChangeOfRun(const EditState& s)
{
    Text now = s.line.text, before = s.before;
    trimTrailingBlanks(now);
    trimTrailingBlanks(before);
    return now != before;
}

// A command that leaves the editor on its row (Ins, Alt-E, Alt-K, Alt-A, Alt-L) ends the run of
// edits as leaving the row does: Ctrl-Z takes back only what was typed after it.
void endRunOfEdits(EditState& s)
{
    if (!isChangeOfRun(s)) return;
    Text now = s.line.text;
    trimTrailingBlanks(now);
    rememberDescriptionChange(s.table, s.table.currentIndex, s.before);
    s.before = now;
}

// An editing key acts by the line's rules; the row marks what it did.
void editLine(EditState& s, EditStep step)
{
    switch (applyEdit(s.line, step, programSettings.maxDescLength, programSettings.insertMode != 0)) {
    case EditOutcome::Nothing: break;
    case EditOutcome::Moved:
        // Nothing to cut marks the table modified all the same.
        if (step.action == EditAction::CutToEnd) showModified(s, 1);
        s.changed = true;
        break;
    case EditOutcome::Changed:
        markModified(s);
        s.changed = true;
        break;
    case EditOutcome::Refused: s.refused = true; break;   // the rest of a long paste: it costs no redraw
    }
}

// The binding's edit as the line's action; None for the row's own toggles and questions.
EditAction lineAction(RowEdit edit)
{
    switch (edit) {
    case RowEdit::Left: return EditAction::Left;
    case RowEdit::Right: return EditAction::Right;
    case RowEdit::WordLeft: return EditAction::WordLeft;
    case RowEdit::WordRight: return EditAction::WordRight;
    case RowEdit::Home: return EditAction::Home;
    case RowEdit::End: return EditAction::End;
    case RowEdit::Backspace: return EditAction::Backspace;
    case RowEdit::Delete: return EditAction::Delete;
    case RowEdit::CutToEnd: return EditAction::CutToEnd;
    default: return EditAction::None;
    }
}

void hintUnusedKey(EditState& s, Key key)
{
    const Text hint = unusedKeyHint(key);
    if (hint.empty()) return;
    showPassingNote(hint);
    s.limitNoted = false;
}

// A character the limit refused says so, once for a run of them (the rest of a long paste);
// one that was taken ends the note.
void noteCharacterOutcome(EditState& s)
{
    if (!s.refused) return dismissPassingNote(s.table);
    if (passingNoteShown() && s.limitNoted) return;
    showPassingNote(lengthLimitHint(programSettings.maxDescLength));
    s.limitNoted = true;
}

void moveTo(EditState& s, int pos)
{
    s.line.pos = pos;
    s.changed = true;
}

void askMaxDescLength(EditState& s)
{
    endRunOfEdits(s);
    promptMaxDescLength(s.table);
}

void toggle(EditState& s, int& setting)
{
    endRunOfEdits(s);
    setting = !setting;
}

void editRow(EditState& s, RowEdit edit)
{
    switch (edit) {
    case RowEdit::InsertMode:
        endRunOfEdits(s);
        programSettings.insertMode = !programSettings.insertMode;
        setModeCursor();
        break;
    case RowEdit::EditorMode: toggle(s, programSettings.editorMode); break;
    case RowEdit::KeepLastDir: toggle(s, programSettings.keepLastDir); break;
    case RowEdit::AutoSave: toggle(s, programSettings.autoSave); break;
    case RowEdit::LengthLimit: askMaxDescLength(s); break;
    default: editLine(s, {lineAction(edit)}); break;
    }
}

// The binding's command, on a row it acts on; F8 on a directory says where directories are
// removed.
void giveCommand(EditState& s, const KeyBinding& binding)
{
    const DirEntry& entry = currentEntry(s.table);
    if (binding.rows == RowsTaken::FilesOnly && entry.isDirectory) {
        if (binding.command == CommandCode::DeleteFile) showPassingNote(directoryDeleteHint());
        return;
    }
    if (binding.rows == RowsTaken::NotParent && entryName(s.table, entry) == U"..") return;
    s.result = binding.command;
}

void handleKey(EditState& s, Key key)
{
    if (key.prefix < 0 && key.code >= 32) return editLine(s, {EditAction::Type, static_cast<char32_t>(key.code)});
    const KeyBinding* binding = findBinding(key);
    if (!binding) hintUnusedKey(s, key);
    else if (binding->command == CommandCode::None) editRow(s, binding->edit);
    else giveCommand(s, *binding);
}

void redrawAfterKey(EditState& s)
{
    adjustScroll(s);
    drawField(s);
    placeCursor(s);
    if (s.result == CommandCode::None) showColumn(s, s.line.pos + 1);
}

void startEditing(EditState& s, int editColumn)
{
    s.line.pos = editColumn < len(s) ? editColumn : len(s);
    if (s.line.pos < 0) s.line.pos = 0;
    adjustScroll(s);
    if (s.line.scroll > 0) drawField(s);
    placeCursor(s);
    if (s.line.pos != 0) showColumn(s, s.line.pos + 1);
}

// After a resize: the field and the top bar again; the status line and the cursor unless a
// question of the editor's has the bottom row.
void redrawOverList(EditState& s, bool innermost)
{
    adjustScroll(s);
    drawField(s);
    drawTopBar(s.table, s.topBarColumn);
    if (!innermost) return;
    placeCursor(s);
    drawStatusLine(s.table);
}

// For a program that must end now: the keys typed on this row since its last write-back.
void keepTyped(EditState& s)
{
    Text text = s.line.text;
    trimTrailingBlanks(text);
    editDescription(s.table, currentEntry(s.table), text);
}

void finishEditing(EditState& s, int& editColumn)
{
    trimTrailingBlanks(s.line.text);
    // Typing stops at the length limit, so the text never outgrows what the table holds.
    assert(s.line.text.size() <= size_t(kMaxDescription));
    editDescription(s.table, currentEntry(s.table), s.line.text);
    if (isChangeOfRun(s)) rememberDescriptionChange(s.table, s.table.currentIndex, s.before);
    const int row = selectedScreenRow(s.table);
    setCursor(0, row);
    drawEntryRow(s.table, s.table.currentIndex);
    drawTopBar(s.table, -1);
    setCursor(textColumn(), row);
    if (s.changed) editColumn = s.line.pos;
}

bool onLabel(const Text& bar, std::u32string_view label, int col)
{
    const size_t at = bar.find(label);
    return at != Text::npos && col >= static_cast<int>(at) && col < static_cast<int>(at + label.size());
}

void clickOnTopBar(EditState& s, int col)
{
    const Text bar = formatTopBar(s.table, s.topBarColumn);
    if (onLabel(bar, kHelpLabel, col)) s.result = CommandCode::Help;
    else if (onLabel(bar, kExitLabel, col)) s.result = CommandCode::Exit;
}

// The text cell of the field a click at col stands for, from 0; -1 outside the field.
int fieldOffset(int col)
{
    if (col < fieldColumn() || col > fieldColumn() + textCells() + 1) return -1;
    return std::clamp(col - textColumn(), 0, textCells() - 1);
}

// The current row: the cursor goes where the field was clicked; a second click on a
// directory enters it.
void clickOnCurrentRow(EditState& s, const MouseEvent& click)
{
    const int offset = fieldOffset(click.col);
    if (offset >= 0) moveTo(s, s.line.scroll + static_cast<int>(charsFittingColumns(s.line.text, s.line.scroll, offset)));
    if (click.clicks == 2 && currentEntry(s.table).isDirectory) s.result = CommandCode::Enter;
}

// Another row: the editor leaves this one as for Up and Down, the loop moves to that one.
void clickOnOtherRow(EditState& s, int index, int col)
{
    const int offset = fieldOffset(col);
    const Text description = entryDescription(s.table, s.table.entries[index]);
    pointedRow = {index, offset < 0 ? -1 : static_cast<int>(charsFittingColumns(description, 0, offset))};
    s.result = CommandCode::PointRow;
}

void handleMouse(EditState& s, const MouseEvent& event)
{
    if (event.kind != MouseEvent::Kind::Click) {
        s.result = event.kind == MouseEvent::Kind::WheelUp ? CommandCode::WheelUp : CommandCode::WheelDown;
        return;
    }
    if (event.row == 0) return clickOnTopBar(s, event.col);
    const int index = s.table.topIndex + event.row - 1;
    if (event.row > listRows() || index >= entryCount(s.table)) return;
    if (index == s.table.currentIndex) clickOnCurrentRow(s, event);
    else clickOnOtherRow(s, index, event.col);
}

}  // namespace

PointedRow pointedRow;

CommandCode editCurrentRow(EntryTable& table, int& editColumn)
{
    const Text description = entryDescription(table, currentEntry(table));
    EditState s{table, EditLine{description}, description};
    const ScreenOwnerScope owner({[&s](bool innermost) { redrawOverList(s, innermost); }, [&s] { keepTyped(s); }});
    startEditing(s, editColumn);
    while (s.result == CommandCode::None) {
        const KeyEvent event = readKeyOrMouse();
        // A note on the bottom row goes at the next key, before that key acts.
        const bool character = isTypedCharacter(event);
        if (!character) dismissPassingNote(s.table);
        if (event.mouse) handleMouse(s, *event.mouse);
        else handleKey(s, event.key);
        if (character) noteCharacterOutcome(s);
        if (!s.refused) redrawAfterKey(s);
        s.refused = false;
    }
    finishEditing(s, editColumn);
    return s.result;
}
