#include "commands/search.hpp"

#include <cassert>
#include "console/console_input.hpp"
#include "console/screen_owners.hpp"
#include "console/virtual_screen.hpp"
#include "editing/prompt_line.hpp"
#include "screen/list_view.hpp"
#include "screen/message_row.hpp"
#include "screen/screen_primitives.hpp"
#include "state/program_buffers.hpp"
#include "state/program_settings.hpp"
#include "text/char_width.hpp"
#include "text/display_char.hpp"

namespace {

constexpr int kSearchTextLimit = 40;

// Packed texts are searched as bytes: A-Z never occur inside a longer sequence, and UTF-8
// never matches across a character's edge, so folded bytes find what folded characters do.
bool containsFoldedBytes(std::string_view haystack, std::string_view foldedNeedle)
{
    if (foldedNeedle.empty()) return true;
    if (foldedNeedle.size() > haystack.size()) return false;
    const auto fold = [](char b) { return static_cast<char>(foldChar(static_cast<unsigned char>(b))); };
    const size_t last = haystack.size() - foldedNeedle.size();
    for (size_t i = 0; i <= last; ++i) {
        if (fold(haystack[i]) != foldedNeedle[0]) continue;
        size_t k = 1;
        while (k < foldedNeedle.size() && fold(haystack[i + k]) == foldedNeedle[k]) ++k;
        if (k == foldedNeedle.size()) return true;
    }
    return false;
}

// A description is matched as its row shows it: a break is its pilcrow, so a typed "¶" finds
// it and no word spans it.
bool descriptionContains(std::string_view packed, std::string_view foldedNeedle)
{
    if (packed.find('\n') == std::string_view::npos) return containsFoldedBytes(packed, foldedNeedle);
    PackedText shown;
    for (const char b : packed)
        if (b == '\n') appendPacked(shown, kLineBreakGlyph);
        else shown.push_back(b);
    return containsFoldedBytes(shown, foldedNeedle);
}

bool matches(const EntryTable& table, const DirEntry& entry, std::string_view needle)
{
    const auto inName = [&] { return containsFoldedBytes(packedName(table, entry), needle); };
    const auto inDescription = [&] {
        return entry.descriptionBytes != 0 && descriptionContains(packedDescription(table, entry), needle);
    };
    switch (searchScope) {
    case U'F': return inName();
    case U'D': return inDescription();
    default: return inName() || inDescription();
    }
}

// The question cannot be cancelled; every key that is not F, D or B leaves it open.
void askScope()
{
    showBottomRow(pad79(U"Examine <F>ilenames, <D>escriptions or <B>oth ?"), 7);
    searchScope = askLetters("FDB", 48);
}

void showNotFound()
{
    const int bottom = screenRows - 1;
    setCursor(0, bottom);
    ttyWrite(Text(79, U' '));
    ttyFlush();
    clearWideTail(bottom, programSettings.colors.warning);
    setCursor(0, bottom);
    // "%-.40s": at most 40 characters, and at most 40 columns so the line stays on the row.
    const size_t shown = charsFittingColumns(searchText, 0, kSearchTextLimit);
    ttyWrite(U"\"" + searchText.substr(0, shown) + U"\"<" + Text(1, searchScope) +
             U"> not found. (Hit any key)");
    ttyFlush();
    moveToColumn(70);
    paintRow(bottom, programSettings.colors.warning);
    const QuestionScope question;
    waitForAnyKey();
}

// The first entry from index on that matches; the not-found message when none does.
int searchFrom(EntryTable& table, int index)
{
    const PackedText needle = packText(searchText);
    if (!searchText.empty())
        for (; index < entryCount(table); ++index)
            if (matches(table, table.entries[index], needle)) return index;
    showNotFound();
    return -1;
}

}  // namespace

int startSearch(EntryTable& table)
{
    showBottomRow(pad79(U"Specify Searchtext (ESC=Cancel) :"), 7);
    promptLine(searchText, kSearchTextLimit, 34);
    searchText = foldText(searchText);
    if (searchText.empty()) {
        drawStatusLine(table);
        return -1;
    }
    askScope();
    const int found = searchFrom(table, 0);
    drawStatusLine(table);
    return found;
}

int searchNext(EntryTable& table)
{
    const int found = searchFrom(table, table.currentIndex + 1);
    drawStatusLine(table);
    return found;
}

int entryMatchesSearch(const EntryTable& table, int index)
{
    assert(index >= 0 && index < entryCount(table));
    return matches(table, table.entries[index], packText(searchText));
}
