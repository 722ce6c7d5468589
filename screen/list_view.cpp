#include "screen/list_view.hpp"

#include <algorithm>
#include <cassert>
#include "console/virtual_screen.hpp"
#include "screen/row_layout.hpp"
#include "screen/screen_primitives.hpp"
#include "state/attribute_texts.hpp"
#include "state/program_settings.hpp"
#include "text/char_width.hpp"
#include "text/cp437.hpp"
#include "text/display_char.hpp"
#include "version.hpp"

namespace {

// Right-aligned in columns blanks (the text is ASCII).
Text padText(const Text& text, int columns)
{
    return Text(columns - static_cast<int>(text.size()), U' ') + text;
}

// A name or description wider than its field shows the triangle in the field's last cell.
Text markedField(const Text& text, int columns)
{
    if (textColumns(text) <= columns) return fitColumns(text, columns);
    return fitColumns(text, columns - 1) + glyph(0x10);
}

uint8_t rowColor(const DirEntry& entry)
{
    return entry.isDirectory ? programSettings.colors.dirRow : programSettings.colors.fileRow;
}

Text attributeLetters(uint16_t attributes)
{
    Text letters;
    letters += (attributes & 0x01) ? U'R' : U'-';
    letters += (attributes & 0x02) ? U'H' : U'-';
    letters += (attributes & 0x04) ? U'S' : U'-';
    letters += (attributes & 0x20) ? U'A' : U'-';
    return letters;
}

// "F1=Help" ... "Entry %3d of %3d" without the five flag cells; column -1 has no counter.
Text topBarFormat(const EntryTable& table, int column)
{
    const Text line = glyphs(0xC4, 1);
    Text bar = glyphs(0xC4, 4) + U"TALVO/2" + line + kVersionLabel + glyphs(0xC4, 3) + glyph(0xB4) +
               U"F1=Help" + glyph(0xB3) + U"ESC=Exit" + glyph(0xC3) + glyphs(0xC4, 9);
    if (column == -1) bar += glyphs(0xC4, 5) + glyph(0xB4);
    else bar += Text(1, glyph(0xB4)) + U"C" + padNumber(column, 3) + glyph(0xB3);
    bar += U"L" + padNumber(programSettings.maxDescLength, 3) + glyph(0xB3);
    bar += formatEntryCounter(table.currentIndex + 1, entryCount(table));
    return bar + glyph(0xC3) + glyphs(0xC4, 5);
}

// Rows 0 to screenRows - 2: the top bar, the entries of the window, blank rows below them.
void drawListRows(EntryTable& table)
{
    drawTopBar(table, -1);
    setCursor(0, 1);
    hideCursor();
    for (int k = 0; k < listRows() && table.topIndex + k < entryCount(table); ++k)
        drawEntryRow(table, table.topIndex + k);
    for (int row = cursorRow(); row <= screenRows - 2; ++row)
        VioWrtCharStrAtt(Text(rowLayout.width, U' '), row, 0, programSettings.colors.fileRow);
}

void highlightSelection(EntryTable& table)
{
    setCursor(rowLayout.descriptionColumn, selectedScreenRow(table));
    paintRow(selectedScreenRow(table), programSettings.colors.editRow);
}

// A move that left the window: one scrolled line for single steps, a redraw for jumps.
void bringSelectionIntoView(EntryTable& table, int step)
{
    const int n = listRows();
    if (step == -1) {
        table.topIndex -= 1;
        scrollRowsDown(1, screenRows - 2);
        setCursor(0, 1);
        drawEntryRow(table, table.topIndex);
    } else if (step == 1) {
        table.topIndex += 1;
        scrollRowsUp(1, screenRows - 2);
        setCursor(0, screenRows - 2);
        drawEntryRow(table, table.topIndex + n - 1);
    } else if (step < 0) {
        table.topIndex = std::min(table.currentIndex, entryCount(table) - n);
        drawList(table);
    } else {
        table.topIndex = std::max(0, table.currentIndex - (n - 1));
        drawList(table);
    }
}

}  // namespace

int listRows() { return screenRows - 2; }

void drawList(EntryTable& table)
{
    drawListRows(table);
    drawStatusLine(table);
    highlightSelection(table);
    setModeCursor();
}

void drawEntryRow(EntryTable& table, int index)
{
    assert(index >= 0 && index < entryCount(table));
    DirEntry& entry = table.entries[index];
    knowEntryDetails(table, entry);
    const uint8_t attr = index == table.currentIndex ? programSettings.colors.editRow : rowColor(entry);
    const int row = cursorRow();
    VioWrtCharStrAtt(formatEntryRow(table, entry, attributeTextShown(table, entry)), row, 0, attr);
    setCursor(0, row + 1);
}

void drawStatusLine(EntryTable& table)
{
    if (entryCount(table) > 0) knowEntryDetails(table, currentEntry(table));
    const Text line = entryCount(table) > 0 ? formatStatusLine(table, currentEntry(table)) : Text(rowLayout.width, U' ');
    VioWrtCharStrAtt(line, screenRows - 1, 0, programSettings.colors.bottomRow);
}

void drawTopBar(EntryTable& table, int column)
{
    VioWrtCharStrAtt(formatTopBar(table, column), 0, 0, programSettings.colors.topRow);
}

void moveSelection(EntryTable& table, int step)
{
    const int n = listRows();
    // The selection may stand just past the end when its entry, the last, was removed: its
    // row is painted as the blank row it now is, and the move brings the selection back.
    assert(table.currentIndex >= 0 && table.currentIndex <= entryCount(table));
    const bool pastEnd = table.currentIndex == entryCount(table);
    paintRow(selectedScreenRow(table), pastEnd ? rowColor(DirEntry{}) : rowColor(currentEntry(table)));
    table.currentIndex = std::clamp(table.currentIndex + step, 0, std::max(entryCount(table) - 1, 0));
    const bool offScreen = table.currentIndex < table.topIndex || table.currentIndex > table.topIndex + n - 1;
    if (entryCount(table) > n && offScreen) bringSelectionIntoView(table, step);
    else if (entryCount(table) <= n && table.topIndex > 0) table.topIndex = 0;
    assert(positionsInRange(table));
    drawTopBar(table, -1);
    drawStatusLine(table);
    highlightSelection(table);
}

void redrawAfterResize(EntryTable& table)
{
    layOutRows(table);
    const int n = listRows();
    if (entryCount(table) <= n) {
        table.topIndex = 0;
    } else {
        table.topIndex = std::clamp(table.topIndex, table.currentIndex - (n - 1), table.currentIndex);
        table.topIndex = std::min(table.topIndex, entryCount(table) - n);
    }
    assert(positionsInRange(table));
    drawListRows(table);
    highlightSelection(table);
    setModeCursor();
}

Text attributeFieldText(const Text& attributeText) { return glyph(kAttributeMark) + withLineBreakGlyphs(attributeText); }

Text formatEntryRow(const EntryTable& table, const DirEntry& entry, const Text& attributeText)
{
    const Text middle = entry.isDirectory ? Text(U"<DIR>     ") : formatSize(entry.size) + U"  ";
    const Text shown = attributeText.empty() ? withLineBreakGlyphs(entryDescription(table, entry))
                                             : attributeFieldText(attributeText);
    const int cells = rowLayout.descriptionCells;
    const Text description = textColumns(shown) > cells ? fitColumns(shown, cells) + glyph(0x10) + U" "
                                                        : fitColumns(shown, cells) + U"  ";
    return markedField(entryName(table, entry), rowLayout.nameColumns) + U" " + middle + description;
}

Text formatStatusLine(const EntryTable& table, const DirEntry& entry)
{
    // The name takes what the attributes, date and time leave of the width.
    return markedField(entryName(table, entry), rowLayout.width - 21) + U" " + attributeLetters(entry.attributes) + U" " +
           fitColumns(entryDate(entry), 8) + U" " + fitColumns(entryTime(entry), 5) + U" ";
}

Text formatTopBar(const EntryTable& table, int column)
{
    if (column == -1 && programSettings.editorMode == 1) column = 1;
    Text bar = fitColumns(topBarFormat(table, column), 80);
    if (programSettings.autoSave == 1) bar[43] = U'A';
    if (programSettings.keepLastDir == 1) bar[44] = U'K';
    bar[45] = programSettings.insertMode == 1 ? U'I' : U'O';
    bar[46] = programSettings.editorMode == 1 ? U'E' : U'1';
    if (table.modified == 1) bar[77] = glyph(0x0F);
    return bar + glyphs(0xC4, rowLayout.width - 80);
}

Text formatEntryCounter(long long current, long long count)
{
    constexpr int kColumns = 16;
    if (count <= 999) return U"Entry " + padNumber(current, 3) + U" of " + padNumber(count, 3);
    const Text numbers = numberText(current) + U"/" + numberText(count);
    if (numbers.size() + 6 <= kColumns) return padText(U"Entry " + numbers, kColumns);
    if (numbers.size() <= kColumns) return padText(numbers, kColumns);
    return padNumber(current, kColumns);
}

// From 100,000,000 bytes on: divided by 1024 until fewer than 100,000 units remain, so the
// number keeps at most five digits and the unit letter follows it (100,000,000 bytes is
// "  97656K", 5,000,000,000 bytes "   4768M"); T is the last unit.
Text formatSize(uint64_t size)
{
    if (size < 100'000'000) return padNumber(static_cast<long long>(size), 8);
    static const char32_t units[] = {U'K', U'M', U'G', U'T'};
    uint64_t value = size / 1024;
    int unit = 0;
    while (value >= 100'000 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    value = std::min<uint64_t>(value, 9'999'999);
    return padNumber(static_cast<long long>(value), 7) + units[unit];
}

int selectedScreenRow(const EntryTable& table)
{
    // A row outside 1..screenRows-2 would draw the selection over a bar or off the grid.
    assert(table.currentIndex >= table.topIndex && table.currentIndex < table.topIndex + listRows());
    return table.currentIndex - table.topIndex + 1;
}
