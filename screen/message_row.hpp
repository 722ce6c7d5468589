// The bottom row as message and question row while the list is shown.
#pragma once
#include <cstdint>
#include <string_view>
#include "state/entry_table.hpp"

// Cursor to column 0 of the bottom row, the text through teletype output (fixed texts are
// padded to 79 characters by the caller), flushed, the row painted in attr.
void showBottomRow(const Text& text, uint8_t attr);
// showBottomRow in ColorSet.warning, a key awaited (an extended key whole), the status line back.
void showBottomError(EntryTable& table, const Text& text);
// Opens the question (openQuestion: keys typed before it was shown never answer it), then
// reads keys until one, upper-cased, is among the letters ("YNC"); returns that letter. With an
// echo column, every key is echoed there (the cursor goes back to it before each key). Neither
// read of an extended key counts as a letter. A control character among the letters ("\x1b")
// is taken as itself.
char32_t askLetters(std::string_view letters, int echoColumn = -1);
// The text blank-padded (or cut) to 79 characters.
Text pad79(const Text& text);
