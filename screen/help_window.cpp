/*
 * Builds the help box as a list of text lines, then paints them over the screen and waits for
 * input. The second page is the first with its key cells replaced, so both share one frame and the
 * same row positions. The path, the encoding words and the page hint are painted separately after
 * the box, and each turn of the wait loop paints everything again in that order. The loop ends at
 * a click or at a key that turns no page.
 */
#include "screen/help_window.hpp"

#include <algorithm>
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "screen/path_in_columns.hpp"
#include "screen/screen_primitives.hpp"
#include "state/current_path.hpp"
#include "state/entry_table.hpp"
#include "state/program_settings.hpp"
#include "terminal/named_keys.hpp"
#include "text/char_width.hpp"
#include "text/cp437.hpp"
#include "version.hpp"

namespace {

// With 21 lines of 72 columns the box covers screen rows 2 to 22 and columns 4 to 75.
constexpr int kBoxRow = 2;
constexpr int kBoxColumn = 4;
constexpr size_t kFirstKeyLine = 5, kKeyRows = 12;   // the lines of key cells
const Text kCredit = U"TALVO2 project, 2026";

Text framed(const Text& inner) { return glyph(0xBA) + fitColumns(inner, 70) + glyph(0xBA); }

// The text may be at most 70 columns wide: a negative count would turn into a huge string length.
// The 20 columns of the credit give 25 blanks on the left, and framed() fills up the right side.
Text centred(const Text& text)
{
    const int left = (70 - textColumns(text)) / 2;
    return Text(left, U' ') + text;
}

Text keyLine(const Text& left, const Text& right)
{
    return glyph(0xBA) + fitColumns(left, 35) + glyph(0xB3) + fitColumns(right, 34) + glyph(0xBA);
}

// The branch stands at the same offset as the column line in keyLine (1 + 35), so that the two
// join up.
Text divider(unsigned char branch)
{
    return glyph(0xC7) + glyphs(0xC4, 35) + glyph(branch) + glyphs(0xC4, 34) + glyph(0xB6);
}

// Must add exactly kKeyRows lines: furtherKeysLines replaces them by index, and the path and
// encoding rows are fixed offsets below them.
void appendKeyLines(std::vector<Text>& lines)
{
    // Strings rather than single characters, because a literal plus a bare character would be
    // pointer arithmetic and not joined text.
    const Text up(1, glyph(0x18)), down(1, glyph(0x19)), left(1, glyph(0x1B)), right(1, glyph(0x1A));
    lines.push_back(keyLine(U" ENTER changes to Sub/Top-Directory", U" ALT-C Copy row to clipboard"));
    lines.push_back(keyLine(U" ALT-D Change to <drive>:\\", U" ALT-U Cut row to clipboard"));
    lines.push_back(keyLine(U" ALT-L Set max.Desc.length:40-511", U" ALT-P Paste clipboard-row"));
    lines.push_back(keyLine(U" ALT-R re-read current directory", U" ALT-Y Delete line"));
    lines.push_back(keyLine(U" F2    save current Descriptions", U" Ctrl-Del Delete to end of line"));
    lines.push_back(keyLine(U" ALT-X Exit (same: ESCape)", U" ALT-S Search from from top"));
    lines.push_back(keyLine(U" " + up + U" / " + down + U" select row", U" ALT-N Search next"));
    lines.push_back(keyLine(U" Ctrl-" + up + U"/" + down + U" jump to prev/next EMPTY", U" ALT-A toggle Autosave-mode"));
    lines.push_back(keyLine(U" " + left + U" / " + right + U" Ctrl" + left + U"/Ctrl" + right + U" move cursor",
                            U" ALT-E toggle Editor/POS1-Mode"));
    lines.push_back(keyLine(U" Pos1,End ,CTRL-Pos1,CTRL-End", U" Ins   toggle Insert/Overwrite"));
    lines.push_back(keyLine(U" PgUp,PgDn,CTRL-PgUp,CTRL-PgDn", U" ALT-K toggle \"Keep last Dir.\""));
    lines.push_back(keyLine(U" F3:List F4:Edit F8:DEL  F9:Shell", U" ALT-I save curr.Setup to INI-file"));
}

}  // namespace

std::vector<Text> helpWindowLines()
{
    std::vector<Text> lines = {
        glyph(0xC9) + glyphs(0xCD, 70) + glyph(0xBB),
        framed(Text(30, U' ') + U"Talvo/2 " + Text(kVersionLabel)),
        framed(Text(12, U' ') + U"A comfortable Editor for 4OS2 Descriptionfiles"),
        framed(centred(kCredit)),
        divider(0xC2),
    };
    appendKeyLines(lines);
    lines.push_back(divider(0xC1));
    lines.push_back(framed(U"Current Working Path:"));
    lines.push_back(framed(U""));
    lines.push_back(glyph(0xC8) + glyphs(0xCD, 70) + glyph(0xBC));
    return lines;
}

std::vector<Text> furtherKeysLines(const std::vector<Text>& keys)
{
    std::vector<Text> lines = helpWindowLines();
    // Five keys give half = 2: keys 0 and 1 go left, 2 to 4 right. With 30 keys half is held at
    // 12, the right column takes 12 to 23 and the rest are dropped.
    const size_t half = std::min<size_t>(keys.size() / 2, kKeyRows);
    for (size_t r = 0; r < kKeyRows; ++r) {
        const Text left = r < half ? keys[r] : Text();
        const Text right = half + r < keys.size() ? keys[half + r] : Text();
        lines[kFirstKeyLine + r] = keyLine(left, right);
    }
    return lines;
}

namespace {

void drawHelpWindow(const std::vector<Text>& lines)
{
    hideCursor();
    for (size_t i = 0; i < lines.size(); ++i)
        VioWrtCharStrAtt(lines[i], kBoxRow + static_cast<int>(i), kBoxColumn, programSettings.colors.helpWindow);
    // Cut in columns rather than characters: wide characters would push the frame aside.
    const Text path = pathInColumns(makeDisplayPath(currentDrive, U""), currentDirectory);
    VioWrtCharStrAtt(path, kBoxRow + 19, kBoxColumn + 1, programSettings.colors.currentDir);
}

// At the right of the path's heading; nothing when there was no file.
void drawEncoding(const EntryTable& table)
{
    if (!table.descriptionFileExisted) return;
    const Text label = encodingLabelText(table);
    // The label ends in column 74, just inside the frame: 28 columns of text start at column 47.
    const int column = kBoxColumn + 1 + 70 - textColumns(label);
    VioWrtCharStrAtt(label, kBoxRow + 18, column, programSettings.colors.helpWindow);
}

}  // namespace

Text encodingLabelText(const EntryTable& table)
{
    // The file's own name when it is short, so the words fit after the heading.
    const Text name = table.descriptionFileName.size() <= 12 ? table.descriptionFileName : Text(U"the file");
    const Text guessed = table.descriptionEncodingGuessed ? U" (guessed)" : U"";
    return name + U" read as " + encodingLabel(table.descriptionEncoding) + guessed + U" ";
}

namespace {

// The key that turns the page, on the status line at the right of the name's field (its first
// 59 columns), where a name seldom reaches: the box stays as it is, and so does the rest of
// the row.
void drawPageHint(bool further)
{
    constexpr int kNameField = 59, kWidth = 17;   // either hint with a blank before it
    const Text hint = further ? U"PgUp: first page" : U"PgDn: more keys";
    // Both hints are padded to the same 17 cells, so the longer one leaves nothing behind when the
    // shorter replaces it.
    const Text cells = Text(kWidth - textColumns(hint), U' ') + hint;
    VioWrtCharStrAtt(cells, screenRows - 1, kNameField - kWidth, programSettings.colors.bottomRow);
}

// A null table means that no encoding is shown.
void runHelpWindow(const EntryTable* table, const std::vector<Text>& furtherKeys)
{
    bool further = false;
    for (;;) {
        drawHelpWindow(further ? furtherKeysLines(furtherKeys) : helpWindowLines());
        // Needed on every turn, since the box lines just drawn cover the heading's row.
        if (table) drawEncoding(*table);
        if (!furtherKeys.empty()) drawPageHint(further);
        const KeyEvent event = waitForKeyOrClick();
        // The numeric keypad's PgDn and PgUp turn the page too.
        const Key key = keys::cursorBlockOf(event.key);
        // Without a second page even PgDn closes the box. With one, PgUp on the first page closes
        // it too, while PgDn on the second only redraws.
        if (event.mouse || furtherKeys.empty()) break;
        if (key == keys::PgDn) further = true;
        else if (further && key == keys::PgUp) further = false;
        else break;
    }
    setModeCursor();
}

}  // namespace

void showHelpWindow(const std::vector<Text>& furtherKeys) { runHelpWindow(nullptr, furtherKeys); }

void showHelpWindow(const EntryTable& table, const std::vector<Text>& furtherKeys) { runHelpWindow(&table, furtherKeys); }
