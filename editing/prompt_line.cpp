#include "editing/prompt_line.hpp"

#include <algorithm>
#include <cassert>
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "screen/list_view.hpp"
#include "screen/screen_primitives.hpp"
#include "state/description_limits.hpp"
#include "state/program_settings.hpp"
#include "terminal/key.hpp"
#include "text/char_width.hpp"

namespace {

constexpr int kMaxPromptLength = 254;
// Teletype output that reaches column 79 would wrap and scroll the screen: the field stops
// one cell earlier, as the fixed 79-character messages do.
constexpr int kLastUsableColumn = 79;

struct PromptState {
    Text text;
    int pos = 0;
    int limit = 0;
    int startColumn = 0;
    int shownColumns = 0;   // cells the last write covered, so a shorter text clears them
};

int len(const PromptState& p) { return static_cast<int>(p.text.size()); }

int roomFrom(int column) { return std::max(0, kLastUsableColumn - column); }

void placeCursor(const PromptState& p)
{
    assert(p.pos >= 0 && p.pos <= len(p) && len(p) <= p.limit);
    const int offset = textColumns(p.text.substr(0, p.pos));
    moveToColumn(p.startColumn + std::min(offset, roomFrom(p.startColumn)));
}

// The whole text from the start column, blanks over cells the text no longer covers.
void redrawText(PromptState& p)
{
    moveToColumn(p.startColumn);
    const int room = roomFrom(p.startColumn);
    Text shown = p.text.substr(0, charsFittingColumns(p.text, 0, room));
    const int columns = textColumns(shown);
    if (columns < p.shownColumns) shown.append(std::min(p.shownColumns, room) - columns, U' ');
    ttyWrite(shown);
    p.shownColumns = columns;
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
    redrawText(p);
}

// Returns false when Enter or Esc ends the prompt.
bool handleOrdinaryKey(PromptState& p, int key)
{
    if (key == 8) {
        if (len(p) > 0 && p.pos > 0) {
            p.text.erase(--p.pos, 1);
            redrawText(p);
        }
    } else if (key == 13) {
        return false;
    } else if (key == 27) {
        p.text.clear();
        return false;
    } else if (key >= 32) {
        typeCharacter(p, static_cast<char32_t>(key));
    }
    return true;
}

void handleCursorBlockKey(PromptState& p, int code)
{
    switch (code) {
    case scan::Left: if (p.pos > 0) --p.pos; break;
    case scan::Right: if (p.pos < len(p)) ++p.pos; break;
    case scan::Home: p.pos = 0; break;
    case scan::End: p.pos = len(p); break;
    case scan::Del:
        if (p.pos < len(p)) {
            p.text.erase(p.pos, 1);
            redrawText(p);
        }
        break;
    case scan::Ins:
        programSettings.insertMode = !programSettings.insertMode;
        setModeCursor();
        break;
    default: break;
    }
    placeCursor(p);
}

}  // namespace

void promptLine(Text& text, int limit, int startColumn)
{
    // From the last usable column on, the field would have no cell to type into.
    assert(startColumn >= 0 && startColumn < kLastUsableColumn);
    PromptState p;
    p.limit = std::clamp(limit, 0, kMaxPromptLength);
    p.text = text.substr(0, p.limit);
    p.startColumn = startColumn;
    redrawText(p);
    for (;;) {
        const int key = readKey();
        if (isOrdinaryKey(key)) {
            if (!handleOrdinaryKey(p, key)) break;
            continue;
        }
        const int code = readKey();
        // The numeric keypad's keys (prefix 0) do nothing here.
        if (key == kCursorBlockPrefix) handleCursorBlockKey(p, code);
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
