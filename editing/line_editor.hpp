// One line of text being edited: its cursor, its scroll and the rules of the editing actions,
// shared by the row editor and the prompt line. Each of them maps its keys to the actions,
// draws the line and decides which keys end it; neither repeats these rules.
#pragma once
#include "text/text.hpp"

struct EditLine {
    Text text;
    int pos = 0;      // the cursor: 0..text.size()
    int scroll = 0;   // the first character shown
};

enum class EditAction {
    None,
    Left,
    Right,
    WordLeft,
    WordRight,
    Home,
    End,
    Backspace,
    Delete,
    CutToEnd,   // the text from the cursor on goes
    Type,       // the step's character, inserted or written over
};

struct EditStep {
    EditAction action = EditAction::None;
    char32_t c = 0;   // for Type
};

enum class EditOutcome {
    Nothing,   // the key had no effect (Left at the start, Backspace on an empty text)
    Moved,     // it acted and the text is as it was (Home, End, a cut with nothing to cut)
    Changed,   // the text changed
    Refused,   // a character the limit does not take
};

// Applies the step: a character is inserted (insertMode) or written over the one at the
// cursor; either stops at limit characters (inserting: the text's length; overwriting: the
// cursor). Leaves the scroll alone.
EditOutcome applyEdit(EditLine& line, EditStep step, int limit, bool insertMode);

// Scrolls so the character under the cursor shows whole in cells text cells: back past the
// left edge lands ten characters in; a combining mark never starts the view.
void scrollToCursor(EditLine& line, int cells);
// The cursor's column counted from the first character shown.
int cursorOffset(const EditLine& line);

// Digits, ASCII letters, the accented letters and Greek block of CP437 (and other letters).
bool isWordChar(char32_t c);
// The position one word to the left (direction -1) or right (+1).
int wordJump(const Text& text, int pos, int direction);
