#include "editing/prompt_line.hpp"

#include <algorithm>
#include <cassert>
#include "console/console_input.hpp"
#include "console/screen_owners.hpp"
#include "console/virtual_screen.hpp"
#include "editing/line_editor.hpp"
#include "screen/list_view.hpp"
#include "screen/screen_primitives.hpp"
#include "state/description_limits.hpp"
#include "state/program_settings.hpp"
#include "terminal/named_keys.hpp"
#include "text/char_width.hpp"
#include "text/cp437.hpp"

namespace {

constexpr int kMaxPromptLength = 254;
// The text cells end at column 77; column 78 shows the marker for text beyond them (teletype
// output that reaches column 79 would wrap and scroll the screen), and the cell before the
// start column the marker for text before them, as the row editor's field does.
constexpr int kRightMarkerColumn = 78;

struct PromptState {
    EditLine line;
    int limit = 0;
    int startColumn = 0;
    bool leftMarker = false;    // what the marker cells show now, so they are written only
    bool rightMarker = false;   // when they change: unscrolled, the caller's cells stay its own
    // A text the prompt opened with, shown in reverse until a key takes it: typing replaces
    // it whole, Backspace or Del deletes it whole, the cursor keys keep it for editing.
    bool marked = false;
    uint8_t attr = 7;           // the row's own colour, under the unmarked text
};

// Foreground and background swapped; no blink comes of a bright foreground.
uint8_t reversed(uint8_t attr) { return static_cast<uint8_t>(((attr << 4) & 0x70) | ((attr >> 4) & 0x0F)); }

int textCells(const PromptState& p) { return kRightMarkerColumn - p.startColumn; }

int columnsBetween(const Text& text, int from, int to) { return textColumns(text.substr(from, to - from)); }

void adjustScroll(PromptState& p)
{
    scrollToCursor(p.line, textCells(p));
    assert(p.line.text.size() <= size_t(p.limit));
}

void placeCursor(const PromptState& p)
{
    const int offset = cursorOffset(p.line);
    assert(offset >= 0 && offset < textCells(p));
    moveToColumn(p.startColumn + offset);
}

void writeMarker(bool& shown, bool wanted, int column, unsigned char marker)
{
    if (shown == wanted) return;
    moveToColumn(column);
    ttyWrite(Text(1, wanted ? glyph(marker) : U' '));
    shown = wanted;
}

// The text cells from the start column, blanks where the text does not reach, and the markers.
void drawField(PromptState& p)
{
    adjustScroll(p);
    const size_t shown = charsFittingColumns(p.line.text, p.line.scroll, textCells(p));
    if (p.startColumn > 0) writeMarker(p.leftMarker, p.line.scroll > 0, p.startColumn - 1, 0x11);
    moveToColumn(p.startColumn);
    ttyWrite(fitColumns(p.line.text.substr(p.line.scroll, shown), textCells(p)));
    const int row = cursorRow();
    VioWrtNAttr(p.attr, textCells(p), row, p.startColumn);
    const int markedColumns = columnsBetween(p.line.text, p.line.scroll, p.line.scroll + static_cast<int>(shown));
    if (p.marked) VioWrtNAttr(reversed(p.attr), markedColumns, row, p.startColumn);
    writeMarker(p.rightMarker, p.line.scroll + shown < p.line.text.size(), kRightMarkerColumn, 0x10);
    placeCursor(p);
}

// The prompt's editing keys: the cursor block's, of the numeric keypad's (prefix 0) only the
// cut to the end; no word jumps.
EditStep editStepOf(Key key)
{
    if (key.prefix < 0) {
        if (key == keys::Backspace) return {EditAction::Backspace};
        return key.code >= 32 ? EditStep{EditAction::Type, static_cast<char32_t>(key.code)} : EditStep{};
    }
    if (key == keys::CtrlDel || key == keys::AltDel || key == Key{0, scan::CtrlDel}) return {EditAction::CutToEnd};
    if (key == keys::Left) return {EditAction::Left};
    if (key == keys::Right) return {EditAction::Right};
    if (key == keys::Home) return {EditAction::Home};
    if (key == keys::End) return {EditAction::End};
    if (key == keys::Del) return {EditAction::Delete};
    return {};
}

// A key on a marked text: a character replaces it, Backspace and Del delete it whole; any
// other key keeps it (unmarked) and acts as always.
bool takeMarkedText(PromptState& p, EditAction action)
{
    p.marked = false;
    const bool deletes = action == EditAction::Backspace || action == EditAction::Delete;
    if (!deletes && action != EditAction::Type) return false;
    p.line = EditLine{};
    return deletes;
}

// Returns false when Enter or Esc ends the prompt.
bool handleKey(PromptState& p, Key key)
{
    const EditStep step = editStepOf(key);
    if (p.marked && takeMarkedText(p, step.action)) return true;
    if (step.action != EditAction::None) {
        applyEdit(p.line, step, p.limit, programSettings.insertMode != 0);
    } else if (key == keys::Ins) {
        programSettings.insertMode = !programSettings.insertMode;
        setModeCursor();
    } else if (key == keys::Enter) {
        return false;
    } else if (key == keys::Esc) {
        p.line.text.clear();
        return false;
    }
    return true;
}

}  // namespace

void promptLine(Text& text, int limit, int startColumn)
{
    // The field needs a text cell before the right marker's column.
    assert(startColumn >= 0 && startColumn < kRightMarkerColumn);
    PromptState p;
    p.limit = std::clamp(limit, 0, kMaxPromptLength);
    p.line.text = text.substr(0, p.limit);
    p.startColumn = startColumn;
    p.marked = !p.line.text.empty();
    p.attr = screenGrid.at(cursorRow(), startColumn).attr;
    drawField(p);
    // The prompts stand on the bottom row, which a resize keeps: the cursor goes back to it.
    const ScreenOwnerScope owner({[&p](bool innermost) {
                                      if (innermost) setCursor(p.startColumn + cursorOffset(p.line), screenRows - 1);
                                  },
                                  nullptr});
    for (;;) {
        if (!handleKey(p, readKey().key)) break;
        // Unchanged cells cost the renderer nothing, so every key redraws the whole field.
        drawField(p);
    }
    text = p.line.text;
}

namespace {

// Decimal digits after leading blanks, up to the first other character; none give 0.
long long leadingDigits(const Text& text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == U' ') ++i;
    long long value = 0;
    for (; i < text.size() && text[i] >= U'0' && text[i] <= U'9' && value < 100000; ++i)
        value = value * 10 + (text[i] - U'0');
    return value;
}

}  // namespace

void promptMaxDescLength(EntryTable& table)
{
    const int column = cursorColumn();
    const int row = cursorRow();
    const int bottom = screenRows - 1;
    setCursor(0, bottom);
    ttyWrite(U"Enter new max. Descriptionlength from 20 to 511 (ESC=Cancel) :                 ");
    ttyFlush();
    clearWideTail(bottom, 7);
    paintRow(bottom, 7);
    Text answer;
    promptLine(answer, 3, 63);
    if (!answer.empty()) {
        const long long length = leadingDigits(answer);
        if (length >= kShortestDescLimit && length <= kMaxDescription) programSettings.maxDescLength = static_cast<int>(length);
    }
    drawStatusLine(table);
    setCursor(column, row);
}
