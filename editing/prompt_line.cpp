#include "editing/prompt_line.hpp"

#include <algorithm>
#include <cassert>
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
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
    Text text;
    int pos = 0;
    int limit = 0;
    int startColumn = 0;
    int scroll = 0;             // the first character shown
    bool leftMarker = false;    // what the marker cells show now, so they are written only
    bool rightMarker = false;   // when they change: unscrolled, the caller's cells stay its own
    // A text the prompt opened with, shown in reverse until a key takes it: typing replaces
    // it whole, Backspace or Del deletes it whole, the cursor keys keep it for editing.
    bool marked = false;
    uint8_t attr = 7;           // the row's own colour, under the unmarked text
};

// Foreground and background swapped; no blink comes of a bright foreground.
uint8_t reversed(uint8_t attr) { return static_cast<uint8_t>(((attr << 4) & 0x70) | ((attr >> 4) & 0x0F)); }

int len(const PromptState& p) { return static_cast<int>(p.text.size()); }

int textCells(const PromptState& p) { return kRightMarkerColumn - p.startColumn; }

int columnsBetween(const Text& text, int from, int to) { return textColumns(text.substr(from, to - from)); }

// Cells the character under the cursor needs; the end of the text counts as one blank.
int cursorCells(const PromptState& p)
{
    return p.pos >= len(p) ? 1 : std::max(1, charColumns(p.text[p.pos]));
}

// The row editor's rules: back past the left edge lands ten characters in; the character
// under the cursor fits whole; a combining mark never starts the view.
void adjustScroll(PromptState& p)
{
    if (p.pos < p.scroll) p.scroll = std::max(0, p.pos - 10);
    while (p.scroll < p.pos && columnsBetween(p.text, p.scroll, p.pos) + cursorCells(p) > textCells(p)) {
        ++p.scroll;
        while (p.scroll < p.pos && charColumns(p.text[p.scroll]) == 0) ++p.scroll;
    }
    assert(p.scroll >= 0 && p.scroll <= p.pos && p.pos <= len(p) && len(p) <= p.limit);
}

void placeCursor(const PromptState& p)
{
    const int offset = columnsBetween(p.text, p.scroll, p.pos);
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
    const size_t shown = charsFittingColumns(p.text, p.scroll, textCells(p));
    if (p.startColumn > 0) writeMarker(p.leftMarker, p.scroll > 0, p.startColumn - 1, 0x11);
    moveToColumn(p.startColumn);
    ttyWrite(fitColumns(p.text.substr(p.scroll, shown), textCells(p)));
    const int row = cursorRow();
    VioWrtNAttr(p.attr, textCells(p), row, p.startColumn);
    const int markedColumns = columnsBetween(p.text, p.scroll, p.scroll + static_cast<int>(shown));
    if (p.marked) VioWrtNAttr(reversed(p.attr), markedColumns, row, p.startColumn);
    writeMarker(p.rightMarker, p.scroll + shown < p.text.size(), kRightMarkerColumn, 0x10);
    placeCursor(p);
}

void typeCharacter(PromptState& p, char32_t c)
{
    if (programSettings.insertMode) {
        if (len(p) >= p.limit) return;
        p.text.insert(p.text.begin() + p.pos, c);
    } else {
        if (p.pos >= p.limit) return;
        if (p.pos == len(p)) p.text.push_back(c);
        else p.text[p.pos] = c;
    }
    ++p.pos;
}

// Returns false when Enter or Esc ends the prompt.
bool handleCharacterKey(PromptState& p, Key key)
{
    if (key == keys::Backspace) {
        if (len(p) > 0 && p.pos > 0) p.text.erase(--p.pos, 1);
    } else if (key == keys::Enter) {
        return false;
    } else if (key == keys::Esc) {
        p.text.clear();
        return false;
    } else if (key.code >= 32) {
        typeCharacter(p, static_cast<char32_t>(key.code));
    }
    return true;
}

// Ctrl-Del and Alt-Del, as in the row editor: a pre-filled text goes in one key.
void cutAtCursor(PromptState& p) { p.text.resize(p.pos); }

void handleCursorBlockKey(PromptState& p, int code)
{
    switch (code) {
    case scan::Left: if (p.pos > 0) --p.pos; break;
    case scan::Right: if (p.pos < len(p)) ++p.pos; break;
    case scan::Home: p.pos = 0; break;
    case scan::End: p.pos = len(p); break;
    case scan::Del: if (p.pos < len(p)) p.text.erase(p.pos, 1); break;
    case scan::CtrlDel: cutAtCursor(p); break;
    case scan::Ins:
        programSettings.insertMode = !programSettings.insertMode;
        setModeCursor();
        break;
    default: break;
    }
}

// A key on a marked text: a character replaces it, Backspace and Del delete it whole; any
// other key keeps it (unmarked) and acts as always.
bool takeMarkedText(PromptState& p, Key key)
{
    p.marked = false;
    const bool deletes = key == keys::Backspace || key == keys::Del;
    if (!deletes && !(key.prefix < 0 && key.code >= 32)) return false;
    p.text.clear();
    p.pos = p.scroll = 0;
    return deletes;
}

// Returns false when Enter or Esc ends the prompt.
bool handleKey(PromptState& p, Key key)
{
    if (p.marked && takeMarkedText(p, key)) return true;
    if (key.prefix < 0) return handleCharacterKey(p, key);
    // The numeric keypad's keys (prefix 0) do nothing here, but for the cut to the end.
    if (key.prefix == pc::kCursorBlock) handleCursorBlockKey(p, key.code);
    else if (key.code == scan::CtrlDel || key.code == scan::AltDel) cutAtCursor(p);
    return true;
}

}  // namespace

void promptLine(Text& text, int limit, int startColumn)
{
    // The field needs a text cell before the right marker's column.
    assert(startColumn >= 0 && startColumn < kRightMarkerColumn);
    PromptState p;
    p.limit = std::clamp(limit, 0, kMaxPromptLength);
    p.text = text.substr(0, p.limit);
    p.startColumn = startColumn;
    p.marked = !p.text.empty();
    p.attr = screenGrid.at(cursorRow(), startColumn).attr;
    drawField(p);
    for (;;) {
        if (!handleKey(p, readKey().key)) break;
        // Unchanged cells cost the renderer nothing, so every key redraws the whole field.
        drawField(p);
    }
    text = p.text;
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
