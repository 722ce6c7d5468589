#include "editing/line_editor.hpp"

#include <algorithm>
#include <cassert>
#include "text/char_width.hpp"
#include "text/cp437.hpp"

namespace {

int len(const EditLine& line) { return static_cast<int>(line.text.size()); }

EditOutcome moveTo(EditLine& line, int pos)
{
    line.pos = pos;
    return EditOutcome::Moved;
}

EditOutcome typeCharacter(EditLine& line, char32_t c, int limit, bool insertMode)
{
    if (insertMode ? len(line) >= limit : line.pos >= limit) return EditOutcome::Refused;
    if (insertMode) line.text.insert(line.text.begin() + line.pos, c);
    else if (line.pos == len(line)) line.text.push_back(c);
    else line.text[line.pos] = c;
    ++line.pos;
    return EditOutcome::Changed;
}

// Nothing after the cursor still counts as a cut: the row editor marks its table all the same.
EditOutcome cutToEnd(EditLine& line)
{
    const bool cut = line.pos < len(line);
    line.text.resize(line.pos);
    return cut ? EditOutcome::Changed : EditOutcome::Moved;
}

EditOutcome erase(EditLine& line, int at)
{
    line.text.erase(at, 1);
    return EditOutcome::Changed;
}

// Cells the character under the cursor needs; the end of the text counts as one blank.
int cursorCells(const EditLine& line)
{
    return line.pos >= len(line) ? 1 : std::max(1, charColumns(line.text[line.pos]));
}

int columnsBetween(const Text& text, int from, int to) { return textColumns(text.substr(from, to - from)); }

// Word characters of code page 437: digits, ASCII letters, 0x80-0xA5 and 0xE0-0xEF.
bool isCp437WordChar(char32_t c)
{
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return true;
    for (int b = 0x80; b <= 0xEF; ++b) {
        if (b == 0xA6) b = 0xE0;
        if (glyph(static_cast<unsigned char>(b)) == c) return true;
    }
    return false;
}

// Letters of scripts the code page never had, so words in them jump like words.
bool isOtherLetter(char32_t c)
{
    if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;   // Latin, without the signs
    if (c >= 0x386 && c <= 0x3FF) return c != 0x387 && c != 0x3F6; // Greek and Coptic letters
    if (c >= 0x400 && c <= 0x52F) return c < 0x482 || c > 0x489;   // Cyrillic, without signs and marks
    if (c >= 0x1E00 && c <= 0x1FFF) return true;                   // Latin and Greek extended
    if (c >= 0x3041 && c <= 0x30FF) return c != 0x30FB;            // kana
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3);   // CJK, Hangul
}

}  // namespace

EditOutcome applyEdit(EditLine& line, EditStep step, int limit, bool insertMode)
{
    const int n = len(line);
    switch (step.action) {
    case EditAction::Left: return line.pos > 0 ? moveTo(line, line.pos - 1) : EditOutcome::Nothing;
    case EditAction::Right: return line.pos < n ? moveTo(line, line.pos + 1) : EditOutcome::Nothing;
    case EditAction::WordLeft: return line.pos > 0 ? moveTo(line, wordJump(line.text, line.pos, -1)) : EditOutcome::Nothing;
    case EditAction::WordRight: return line.pos < n ? moveTo(line, wordJump(line.text, line.pos, +1)) : EditOutcome::Nothing;
    case EditAction::Home: return moveTo(line, 0);
    case EditAction::End: return moveTo(line, n);
    case EditAction::Backspace: return line.pos > 0 && n > 0 ? erase(line, --line.pos) : EditOutcome::Nothing;
    case EditAction::Delete: return line.pos < n ? erase(line, line.pos) : EditOutcome::Nothing;
    case EditAction::CutToEnd: return cutToEnd(line);
    case EditAction::Type: return typeCharacter(line, step.c, limit, insertMode);
    case EditAction::None: break;
    }
    return EditOutcome::Nothing;
}

void scrollToCursor(EditLine& line, int cells)
{
    if (line.pos < line.scroll) line.scroll = std::max(0, line.pos - 10);
    while (line.scroll < line.pos && columnsBetween(line.text, line.scroll, line.pos) + cursorCells(line) > cells) {
        ++line.scroll;
        while (line.scroll < line.pos && charColumns(line.text[line.scroll]) == 0) ++line.scroll;
    }
    assert(line.scroll >= 0 && line.scroll <= line.pos && line.pos <= len(line));
}

int cursorOffset(const EditLine& line) { return columnsBetween(line.text, line.scroll, line.pos); }

bool isWordChar(char32_t c)
{
    return isCp437WordChar(c) || isOtherLetter(c);
}

int wordJump(const Text& text, int pos, int direction)
{
    const int length = static_cast<int>(text.size());
    auto inside = [&] { return direction < 0 ? pos > 0 : pos < length; };
    // The end of the text is a separator, like the terminating zero.
    auto wordAt = [&](int i) { return i < length && isWordChar(text[i]); };
    while (inside() && wordAt(pos)) pos += direction;
    while (inside() && !wordAt(pos)) pos += direction;
    if (direction < 0)
        while (pos > 0 && wordAt(pos - 1)) --pos;
    return pos;
}
