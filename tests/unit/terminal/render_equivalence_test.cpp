// The renderer's updates leave the terminal showing the grid, cell for cell: recorded scripts
// of what keys do to the screen (moves in the list, a scroll at the window's edge, typing and
// Backspace with the counter, the help window, wide and combining characters, rows getting
// shorter, runs of one character), each step presented and the emulated terminal compared with
// the grid, the cursor included; at the end of each script the terminal also matches a terminal
// the same grid was drawn on whole. Terminals of 256, 16 and 8 colours and none, with and
// without bce, sc and rc, the insert and delete of characters, rep (also where it repeats only
// ASCII) and counted moves, in UTF-8 and the C locale; terminals wider than 80 columns, with the
// grid at 80 columns or, as in the wide layout, at the terminal's width.
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include "console/virtual_screen.hpp"
#include "emulated_terminal.hpp"
#include "terminal/curses_backend.hpp"
#include "text/char_width.hpp"

namespace {

// Builds scripts of screen changes as closures that draw into the global screenGrid through the
// Vio calls, and plays them against real backend sessions on an emulated terminal. A step draws on
// what the steps before it left, so the steps of a script must run in order. runScript resets the
// grid, runs the set-up and the steps, and has showsGrid compare after each present. The tests at
// the end choose terminals, locale and grid width; TERM, the locale and screenGrid are shared by
// the whole process, so sessions follow one another and never overlap.
struct Step {
    const char* what;
    std::function<void()> change;
};

// setUp draws on a grid that runScript has just reset and sized, so it need not clear anything an
// earlier script left.
struct Script {
    const char* name;
    std::function<void()> setUp;
    std::vector<Step> steps;
};

// PC attributes: background in the high digit, foreground in the low one. On the monochrome
// terminals kRow, kSelected, kBar and kStatus all come out alike, as bright reverse video, so
// there a moved highlight changes nothing that can be seen.
constexpr uint8_t kBar = 0x4F, kRow = 0x1B, kSelected = 0x5F, kStatus = 0x3E, kHelp = 0x47;

Text ascii(const std::string& s) { return toText(s); }

// Fills up by columns and not by characters, so a row with wide or combining characters still ends
// at the width. Text that is already wide enough comes back uncut.
Text padded(const Text& text, int width = 80)
{
    const int used = textColumns(text);
    return used >= width ? text : text + Text(static_cast<size_t>(width - used), U' ');
}

// The description starts at column 23: the name is filled to 17 characters, then come a number of
// four digits and two blanks. For n = 2 that is file102.txt and 1074. The cursor positions in the
// scripts rely on this 23.
Text listRowText(int n, const Text& description = {})
{
    const std::string name = "file" + std::to_string(100 + n) + ".txt";
    Text text = ascii(name + std::string(17 - name.size(), ' ') + std::to_string(1000 + n * 37) + "  ");
    text += description.empty() ? ascii("About " + name + ", a description of.") : description;
    return padded(text);
}

// Rewrites the whole of row 0, so a counter or mark drawn there earlier disappears. The word Entry
// starts at column 52 and its number at column 58.
void topBar(int entry)
{
    VioWrtCharStrAtt(padded(U"\u2500\u2500\u2500\u2500TALVO/2\u2500V1.35\u2500\u2500\u2500\u2524F1=Help\u2502" +
                                ascii("ESC=Exit") + U"\u251C" + Text(14, U'\u2500') + ascii("Entry " + std::to_string(entry)),
                            80),
                     0, 0, kBar);
}

void status(int entry)
{
    VioWrtCharStrAtt(padded(ascii("file" + std::to_string(100 + entry) + ".txt  status line")), 24, 0, kStatus);
}

// The list with the entry at row `selected` highlighted, the cursor in its description.
void drawList(int first, int selected)
{
    topBar(first + selected);
    // Rows 1 to 23 hold the list, between the bar in row 0 and the status line in row 24; row r
    // shows entry first + r.
    for (int r = 1; r < 24; ++r) VioWrtCharStrAtt(listRowText(first + r), r, 0, r == selected ? kSelected : kRow);
    status(first + selected);
    VioSetCurPos(selected, 23);
}

// Moves the highlight by attributes alone, leaving the characters of the list rows as they are,
// then mixes in typing and changes to the counter.
Script downInside()
{
    Script s{"Down inside the window", [] { drawList(0, 2); }, {}};
    // Six Downs take the highlight from row 2 to row 8. The closures run long after this loop has
    // ended, so each keeps its own copy of r.
    for (int r = 2; r < 8; ++r)
        s.steps.push_back({"Down", [r] {
                               VioWrtNAttr(kRow, 80, r, 0);
                               VioWrtNAttr(kSelected, 80, r + 1, 0);
                               topBar(r + 1);
                               status(r + 1);
                               VioSetCurPos(r + 1, 23);
                           }});
    s.steps.push_back({"Up", [] {
                           VioWrtNAttr(kRow, 80, 8, 0);
                           VioWrtNAttr(kSelected, 80, 7, 0);
                           topBar(7);
                           VioSetCurPos(7, 23);
                       }});
    // The place saved at the last Down is not where the next character goes.
    s.steps.push_back({"type after the Up", [] {
                           // The x pushes the description one column to the right, and the cursor
                           // follows it from 23 to 24.
                           VioWrtCharStrAtt(listRowText(7, ascii("xAbout file107.txt, a description of.")), 7, 0, kSelected);
                           VioWrtCharStrAtt(U"\u2524" + ascii("C  2") + U"\u2502", 0, 47, kBar);
                           VioSetCurPos(7, 24);
                       }});
    s.steps.push_back({"Down with the counter shown", [] {
                           VioWrtNAttr(kRow, 80, 7, 0);
                           VioWrtNAttr(kSelected, 80, 8, 0);
                           // Column 66 is in the blank part of the bar, past the entry number, so
                           // one cell changes well away from the counter, which stays on screen
                           // because topBar is not called.
                           VioWrtCharStrAtt(ascii("8"), 0, 66, kBar);
                           status(8);
                           VioSetCurPos(8, 23);
                       }});
    s.steps.push_back({"back up, the counter changes", [] {
                           VioWrtNAttr(kRow, 80, 8, 0);
                           VioWrtNAttr(kSelected, 80, 7, 0);
                           // Written at column 48, inside the counter's frame that starts at 47.
                           // Of its four characters just the digit in column 51 differs from what
                           // is shown.
                           VioWrtCharStrAtt(ascii("C  1"), 0, 48, kBar);
                           status(7);
                           VioSetCurPos(7, 23);
                       }});
    return s;
}

// The scrolled area is rows 1 to 23; the bar above it and the status line below it must stay where
// they are.
Script scrolls()
{
    Script s{"Down at the window's edge, Up at its top", [] { drawList(0, 23); }, {}};
    for (int i = 1; i <= 4; ++i)
        s.steps.push_back({"Down past the edge", [i] {
                               // The scroll carries the highlighted row from 23 up to 22, colours
                               // included, so row 22 is set back to kRow before the new entry is
                               // drawn highlighted in row 23.
                               VioScrollUp(1, 0, 23, 80, 1, Cell{U" ", kRow});
                               VioWrtNAttr(kRow, 80, 22, 0);
                               VioWrtCharStrAtt(listRowText(23 + i), 23, 0, kSelected);
                               topBar(23 + i);
                               status(23 + i);
                           }});
    // After four Downs row 1 shows entry 5, so the row that comes in at the top is entry 4. The
    // highlight set on row 1 travels down to row 2 with the scroll and is taken off there last.
    s.steps.push_back({"to the top, Up past it", [] {
                           VioWrtNAttr(kRow, 80, 23, 0);
                           VioWrtNAttr(kSelected, 80, 1, 0);
                           VioSetCurPos(1, 23);
                           VioScrollDn(1, 0, 23, 80, 1, Cell{U" ", kRow});
                           VioWrtCharStrAtt(listRowText(4), 1, 0, kSelected);
                           VioWrtNAttr(kRow, 80, 2, 0);
                       }});
    // Two rows become free at the bottom, 22 and 23, and both are filled before the next present,
    // so the update has to show the scroll and the new rows together.
    s.steps.push_back({"two lines at once", [] {
                           VioScrollUp(1, 0, 23, 80, 2, Cell{U" ", kRow});
                           VioWrtCharStrAtt(listRowText(30), 22, 0, kRow);
                           VioWrtCharStrAtt(listRowText(31), 23, 0, kRow);
                       }});
    return s;
}

// Typing into a description and erasing: the row changes from the cursor on, the counter on
// the top bar appears and changes, the modified mark comes.
Script typing()
{
    // The text and the cursor are shared pointers because the steps run after this function has
    // returned and all have to work on the same row. The steps change that state, so a script made
    // here can be played just once.
    auto row = std::make_shared<Text>(U"About file103.txt, a description of.");
    auto cursor = std::make_shared<int>(23);
    Script s{"typing and Backspace", [] { drawList(0, 3); }, {}};
    // Draws the row, the counter and the mark from the shared state as it is at the time of the
    // call, so a step must change the text and cursor first.
    auto show = [row, cursor](const char* counter) {
        VioWrtCharStrAtt(listRowText(3, *row), 3, 0, kSelected);
        VioWrtCharStrAtt(U"\u2524" + ascii(counter) + U"\u2502", 0, 47, kBar);
        VioWrtCharStrAtt(U"\u263C", 0, 77, kBar);
        VioSetCurPos(3, *cursor);
    };
    for (char32_t c : Text(U"xyz\u00E9w")) {
        // The index into the text is the cursor less 23, the description's first column. The x
        // goes in at index 0, the cursor moves to 24 and the counter reads C 3.
        s.steps.push_back({"type", [=] {
                               row->insert(static_cast<size_t>(*cursor - 23), 1, c);
                               ++*cursor;
                               show(("C " + std::to_string(*cursor - 21)).c_str());
                           }});
    }
    for (int i = 0; i < 3; ++i)
        s.steps.push_back({"Backspace", [=] {
                               // The cursor steps back before the erase, so the character to its
                               // left goes. With the cursor at 28 that is index 4, the w; é and z
                               // follow, and xy stays.
                               --*cursor;
                               row->erase(static_cast<size_t>(*cursor - 23), 1);
                               show(("C " + std::to_string(*cursor - 21)).c_str());
                           }});
    s.steps.push_back({"to the end, type", [=] {
                           *cursor = 23 + static_cast<int>(row->size());
                           row->push_back(U'!');
                           ++*cursor;
                           show("C40");
                       }});
    // 57 characters from column 23 end exactly in column 79, so the row has no blank tail. Cursor
    // column 30 is index 7 of the text, which the next two steps use.
    s.steps.push_back({"a description to the last column, Del inside it", [=] {
                           *row = Text(57, U'd');
                           *cursor = 30;
                           show("C 9");
                       }});
    s.steps.push_back({"Del", [=] {
                           // All characters here are the same letter, so after the deletion the
                           // only cell of the row that looks different is the last one, which
                           // turns blank.
                           row->erase(7, 1);
                           show("C 9");
                       }});
    // Replaces index 7 in place, so nothing behind it moves. The cursor's shape changes too, but
    // showsGrid looks no further than whether the cursor is hidden.
    s.steps.push_back({"type in overwrite mode", [=] {
                           (*row)[7] = U'O';
                           ++*cursor;
                           show("C10");
                           VioSetCurType({0, -100, 0, 1});
                       }});
    return s;
}

// The window covers columns 4 to 75 of rows 2 to 22, so list text stays visible on both sides and
// the rows change in their middle.
Script helpWindow()
{
    Script s{"the help window, opened and closed", [] { drawList(0, 4); }, {}};
    s.steps.push_back({"F1", [] {
                           VioWrtCharStrAtt(U"\u2554" + Text(70, U'\u2550') + U"\u2557", 2, 4, kHelp);
                           for (int r = 3; r < 22; ++r)
                               VioWrtCharStrAtt(U"\u2551" + padded(ascii(" ENTER changes to Sub/Top-Directory"), 70) + U"\u2551",
                                                r, 4, kHelp);
                           // Row 21 is the last one inside the frame. 0x49 keeps the window's
                           // background and changes the foreground, so the colours change in the
                           // middle of a row.
                           VioWrtCharStrAtt(ascii("C:\\tmp\\x"), 21, 6, 0x49);
                           VioWrtCharStrAtt(U"\u255A" + Text(70, U'\u2550') + U"\u255D", 22, 4, kHelp);
                           // An attribute of -1 hides the cursor, as in OS/2's VIOCURSORINFO; the
                           // Esc step sets it to 1 to show the cursor again.
                           VioSetCurType({-90, -100, 0, -1});
                       }});
    s.steps.push_back({"Esc", [] {
                           // Redraws all 25 rows, which removes the window without saving what was
                           // under it.
                           drawList(0, 4);
                           VioSetCurType({-90, -100, 0, 1});
                       }});
    return s;
}

Script wideAndCombining()
{
    Script s{"wide and combining characters", [] { drawList(0, 5); }, {}};
    s.steps.push_back({"wide", [] { VioWrtCharStrAtt(listRowText(5, U"\u65E5\u672C\u8A9E and more"), 5, 0, kSelected); }});
    // The accent shares the cell of the a before it, so the a takes one column, and the second
    // wide character moves from column 25 to column 26.
    s.steps.push_back({"combining", [] { VioWrtCharStrAtt(listRowText(5, U"\u65E5a\u0301\u672C\u8A9E and more"), 5, 0, kSelected); }});
    s.steps.push_back({"wide gone", [] { VioWrtCharStrAtt(listRowText(5, U"plain again"), 5, 0, kSelected); }});
    s.steps.push_back({"half a wide character overwritten", [] {
                           VioWrtCharStrAtt(listRowText(6, U"\u65E5\u672C"), 6, 0, kRow);
                       }});
    // Column 24 is the right half of the wide character drawn at 23 in the step before. Its left
    // half cannot stay a wide character, and the terminal must show whatever the grid now holds in
    // both cells.
    s.steps.push_back({"...", [] { VioWrtCharStrAtt(U"x", 6, 24, kRow); }});
    return s;
}

// Blank tails matter because a terminal may clear the end of a line in the current background or
// in its default one, depending on bce.
Script shorterRows()
{
    Script s{"rows getting shorter, blank tails in other colours", [] { drawList(0, 6); }, {}};
    // The attributes run from 0x0E in row 8, on black, to 0x5E in row 13, so each blank tail has a
    // background of its own.
    s.steps.push_back({"blank tails", [] {
                           for (int r = 8; r < 14; ++r) VioWrtCharStrAtt(padded(ascii("short")), r, 0, static_cast<uint8_t>(0x10 * (r - 8) + 0x0E));
                       }});
    s.steps.push_back({"tails back", [] {
                           for (int r = 8; r < 14; ++r) VioWrtCharStrAtt(listRowText(r), r, 0, kRow);
                       }});
    // A character in the bottom right cell can make a terminal with automatic margins scroll, and
    // then every row would fail the comparison.
    s.steps.push_back({"the last cell of the screen", [] { VioWrtCharStrAtt(U"Z", 24, 79, 0x2F); }});
    // 64 cells in row 10 and 64 in row 11, each in another attribute from 0 to 127, so no two
    // neighbours share their colours.
    s.steps.push_back({"every attribute", [] {
                           for (int a = 0; a < 128; ++a) VioWrtCharStrAtt(U"a", 10 + a / 64, a % 64, static_cast<uint8_t>(a));
                       }});
    s.steps.push_back({"blank screen", [] {
                           for (int r = 0; r < 25; ++r) VioWrtCharStrAtt(Text(80, U' '), r, 0, 7);
                       }});
    return s;
}

// Runs of one character (rep where the terminal has it): blanks and frame lines in new
// colours, runs that end in each of the last columns, a run followed by other characters.
Script repeatedCharacters()
{
    Script s{"runs of one character", [] { drawList(0, 2); }, {}};
    s.steps.push_back({"runs ending near the right edge", [] {
                           for (int r = 4; r < 12; ++r) {
                               // The closing Z stands in column end, from 72 in row 4 to 79 in row
                               // 11, where the row fills the screen and no blanks follow.
                               const int end = 72 + r - 4;
                               VioWrtCharStrAtt(padded(ascii("ab") + Text(static_cast<size_t>(end - 2), U'=') + ascii("Z")), r, 0,
                                                static_cast<uint8_t>(0x1E + 0x10 * (r % 3)));
                           }
                       }});
    // Has a run over a full row, runs of frame characters and of blanks that other characters end,
    // and in row 14 a change of colour alone.
    s.steps.push_back({"frame lines and blanks in other colours", [] {
                           VioWrtCharStrAtt(Text(80, U'\u2500'), 12, 0, kHelp);
                           VioWrtCharStrAtt(U"\u2554" + Text(20, U'\u2550') + U"\u2557" + Text(20, U' ') + ascii("x"), 13, 4, kHelp);
                           VioWrtNAttr(kSelected, 80, 14, 0);
                           VioWrtCharStrAtt(ascii("aaaaaaaaaaaab") + Text(9, U' ') + ascii("c"), 15, 30, kRow);
                       }});
    // On a terminal that repeats only ASCII these runs would come out wrong if they were sent with
    // rep. The wide characters also take two columns for each repeat.
    s.steps.push_back({"runs of accented letters, dashes and wide characters", [] {
                           VioWrtCharStrAtt(padded(U"Wow ééééé!! ———— end"), 16, 0, kRow);
                           VioWrtCharStrAtt(padded(U"日日日日 éééé ░░░░░░"), 17, 0, kRow);
                       }});
    s.steps.push_back({"the runs shortened and moved", [] {
                           // The bar stands in column r, one further right in each row, so it cuts
                           // the old run at another place every time.
                           for (int r = 4; r < 12; ++r)
                               VioWrtCharStrAtt(padded(Text(static_cast<size_t>(r), U'-') + ascii("|") + Text(60, U'-')), r, 0, kRow);
                       }});
    return s;
}

// Builds new scripts at each call. The tests call it once for every terminal, because the steps of
// typing() use up their shared text and cursor.
std::vector<Script> scripts()
{
    return {downInside(), scrolls(), typing(), helpWindow(), wideAndCombining(), shorterRows(), repeatedCharacters()};
}

// The wide layout: rows written to the grid's last column, then the layout turned off.
Text wideRowText(int n, int cols, const std::string& lead = {})
{
    Text text = ascii(lead + "file" + std::to_string(100 + n) + ".txt  a description that runs on past column eighty to ");
    text += ascii("the edge of the wider grid ") + ascii(std::to_string(n));
    text = padded(text, cols);
    // Cuts by characters, which equals columns as the text is ASCII, and puts the bar in the last
    // column. The text is 90 or 91 characters long without a lead: a grid of 90 columns loses its
    // end, one of 100 has blanks before the bar.
    return text.substr(0, static_cast<size_t>(cols - 1)) + ascii("|");
}

Script wideGrid(int cols)
{
    Script s{"the grid as wide as the terminal",
             [cols] {
                 for (int r = 0; r < 25; ++r) VioWrtCharStrAtt(wideRowText(r, cols), r, 0, r == 3 ? kSelected : kRow);
                 VioSetCurPos(3, 0);
             },
             {}};
    s.steps.push_back({"a character near the last column", [cols] { VioWrtCharStrAtt(U"X", 5, cols - 3, kSelected); }});
    // The first character takes columns 79 and 80, on both sides of the place where a grid of 80
    // columns would end.
    s.steps.push_back({"a wide character across column 80", [] { VioWrtCharStrAtt(U"\u4E2D\u6587", 6, 79, kRow); }});
    // The x in front moves the text one column to the right, while the bar in the last column
    // stays where it was.
    s.steps.push_back({"a character typed shifts the long row", [cols] {
                           VioWrtCharStrAtt(wideRowText(7, cols, "x"), 7, 0, kRow);
                           VioSetCurPos(7, 1);
                       }});
    s.steps.push_back({"the list scrolls", [cols] {
                           VioScrollUp(1, 0, 23, cols, 1, Cell{U" ", kRow});
                           VioWrtCharStrAtt(wideRowText(40, cols), 23, 0, kRow);
                       }});
    s.steps.push_back({"a short row in other colours", [cols] { VioWrtCharStrAtt(padded(ascii("short"), cols), 9, 0, 0x1E); }});
    // The grid becomes narrower than the terminal, so the cells from column 80 on have to turn
    // into light grey blanks. The cursor goes to the grid's last column, which is not the
    // terminal's.
    s.steps.push_back({"back to 80 columns", [] {
                           resizeScreenGrid(25, 80);
                           for (int r = 0; r < 25; ++r) VioWrtCharStrAtt(listRowText(r), r, 0, kRow);
                           VioSetCurPos(2, 79);
                       }});
    return s;
}

struct TerminalCase {
    const char* term;
    int cols;
    int colors;   // 0: monochrome
    // When false, showsGrid leaves out the comparison of the cursor's visibility; its position is
    // still compared.
    bool hidesCursor = true;
    bool repeatsOnlyAscii = false;   // as terminals inside tmux 3.3a, whatever TERM says
};

// What the terminal shows for a PC attribute: itself, or in monochrome reverse video where the
// background is not black and bold for bright foregrounds.
int shownAttribute(uint8_t attr, int colors)
{
    if (colors != 0) return attr;
    int fg = attr & 8 ? 15 : 7, bg = 0;
    // Reverse video swaps the two, brightness included: 0x1B gives 0xF0 and 0x47 gives 0x70, while
    // 0x0E on black stays unswapped as 0x0F.
    if ((attr >> 4) & 7) std::swap(fg, bg);
    return fg | (bg << 4);
}

class RenderEquivalence : public ::testing::Test {
protected:
    // Taken when the fixture is made, before open() changes TERM, and copied, since setenv may
    // invalidate the pointer getenv returned.
    std::string savedTerm = std::getenv("TERM") ? std::getenv("TERM") : "";
    void TearDown() override
    {
        std::setlocale(LC_CTYPE, "C");
        setenv("TERM", savedTerm.c_str(), 1);
    }

    struct Session {
        std::unique_ptr<EmulatedTerminal> terminal;
        std::unique_ptr<CursesBackend> backend;
        // The backend is closed while the terminal it writes to still exists. The order of the
        // members keeps to this as well: the backend is destroyed first.
        ~Session()
        {
            if (backend) backend->close();
        }
    };

    static std::unique_ptr<Session> open(const TerminalCase& t)
    {
        auto s = std::make_unique<Session>();
        s->terminal = std::make_unique<EmulatedTerminal>(25, t.cols);
        if (t.repeatsOnlyAscii) s->terminal->repeatOnlyAscii();
        // The backend is given no terminal name, just descriptors, so TERM has to be set before it
        // is opened.
        setenv("TERM", t.term, 1);
        std::string error;
        s->backend = CursesBackend::open(s->terminal->slaveFd(), s->terminal->slaveFd(), error);
        // An ASSERT cannot be used in a function that returns a value, so a failed open comes back
        // as a session with a null backend.
        EXPECT_TRUE(s->backend) << t.term << ": " << error;
        if (s->backend) s->terminal->sync();
        return s;
    }

    static void runScript(const TerminalCase& tc, const Script& script, int gridCols, bool utf8);
};

// Every cell against the grid: the attribute as the terminal can show it, the character where
// the locale draws it as itself (UTF-8, or ASCII), the width of wide characters; blanks in
// light grey past the grid's last column; the cursor in its place.
testing::AssertionResult showsGrid(const EmulatedTerminal& t, const TerminalCase& tc, bool utf8)
{
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < tc.cols; ++c) {
            const Cell blank{U" ", 7};
            const Cell& cell = c < screenGrid.cols ? screenGrid.at(r, c) : blank;
            // An empty glyph is the right half of a wide character. It is skipped here and covered
            // by the width check on its left half.
            if (cell.glyph.empty()) continue;
            const bool wide = c + 1 < screenGrid.cols && screenGrid.at(r, c + 1).glyph.empty();
            // The first code point alone is compared, so a combining accent that is lost would not
            // be noticed here.
            const char32_t glyph = cell.glyph[0];
            // In the C locale a character outside ASCII passes whatever the terminal shows for it,
            // but its attribute is still checked.
            const bool glyphKnown = utf8 ? glyph >= 0x20 : glyph >= 0x20 && glyph < 0x7F;
            const bool glyphOk = !glyphKnown || t.cellChar(r, c) == glyph;
            const bool attrOk = t.pcAttribute(r, c) == shownAttribute(cell.attr, tc.colors);
            const bool widthOk = !utf8 || t.cellWidth(r, c) == (wide ? 2 : 1);
            if (!glyphOk || !attrOk || !widthOk)
                return testing::AssertionFailure() << "row " << r << ", column " << c << " shows U+" << std::hex
                                                   << uint32_t(t.cellChar(r, c)) << " in " << t.pcAttribute(r, c)
                                                   << " width " << t.cellWidth(r, c) << " for U+" << uint32_t(glyph)
                                                   << " in " << int(cell.attr) << "; the row shows \"" << t.rowText(r) << "\"";
        }
    }
    const std::pair<int, int> cursor{screenGrid.cursorRow, screenGrid.cursorCol};
    if (t.cursor() != cursor)
        return testing::AssertionFailure() << "the cursor is at " << t.cursor().first << "," << t.cursor().second
                                           << ", not " << cursor.first << "," << cursor.second;
    if (tc.hidesCursor && t.cursorVisible() != (screenGrid.cursorShape != CursorShape::Hidden))
        return testing::AssertionFailure() << "the cursor's visibility differs";
    return testing::AssertionSuccess();
}

struct ShownCell {
    char32_t glyph;
    int attr, width;
    bool operator==(const ShownCell&) const = default;
};

std::vector<ShownCell> shownCells(const EmulatedTerminal& t, int cols)
{
    std::vector<ShownCell> cells;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < cols; ++c) cells.push_back({t.cellChar(r, c), t.pcAttribute(r, c), t.cellWidth(r, c)});
    return cells;
}

testing::AssertionResult sameScreens(const std::vector<ShownCell>& a, const std::vector<ShownCell>& b, int cols)
{
    // Both lists come from shownCells with the same number of columns, so they are equally long
    // and an index gives row and column by division.
    for (size_t i = 0; i < a.size(); ++i)
        // The right half of a wide character shows in the colours of its left half.
        if (!(a[i] == b[i]) && !(a[i].glyph == 0 && b[i].glyph == 0))
            return testing::AssertionFailure() << "row " << i / cols << ", column " << i % cols << ": U+" << std::hex
                                               << uint32_t(a[i].glyph) << " in " << a[i].attr << " against U+"
                                               << uint32_t(b[i].glyph) << " in " << b[i].attr;
    return testing::AssertionSuccess();
}

}  // namespace

// Each step presented and the terminal against the grid; at the end the terminal against one
// the last grid was drawn on whole.
void RenderEquivalence::runScript(const TerminalCase& tc, const Script& script, int gridCols, bool utf8)
{
    const std::string where = std::string(tc.term) + ", " + std::to_string(tc.cols) + " columns, grid of " +
                              std::to_string(gridCols) + ", " + (utf8 ? "UTF-8" : "C") + ", " + script.name;
    std::unique_ptr<Session> s = open(tc);
    if (!s->backend) return;
    // Drops the cells, cursor and cursor shape of the script before, which would otherwise show up
    // in this one's first present.
    screenGrid = ScreenGrid{};
    resizeScreenGrid(25, gridCols);
    script.setUp();
    s->backend->present(screenGrid);
    s->terminal->sync();
    ASSERT_TRUE(showsGrid(*s->terminal, tc, utf8)) << where << ", at the start";
    for (size_t i = 0; i < script.steps.size(); ++i) {
        script.steps[i].change();
        s->backend->present(screenGrid);
        s->terminal->sync();
        // Stops at the first step that differs, since the steps after it build on the same screen.
        // The ASSERT leaves just this function, so callers look at HasFatalFailure.
        ASSERT_TRUE(showsGrid(*s->terminal, tc, utf8)) << where << ", step " << i << " (" << script.steps[i].what << ")";
    }
    // Copied out now, because the emulated terminal is destroyed with the session in the next
    // statement.
    const std::vector<ShownCell> updated = shownCells(*s->terminal, tc.cols);
    s.reset();   // one ncurses screen at a time
    const std::unique_ptr<Session> whole = open(tc);
    // The grid still holds the state after the last step, so this new session draws it in one go,
    // with no earlier screen to update from.
    whole->backend->present(screenGrid);
    whole->terminal->sync();
    EXPECT_TRUE(sameScreens(updated, shownCells(*whole->terminal, tc.cols), tc.cols)) << where << ": updated against drawn whole";
}

TEST_F(RenderEquivalence, EveryStepShowsTheGridOnEveryTerminal)
{
    const std::vector<TerminalCase> terminals{
        {"xterm-256color", 80, 16}, {"xterm-256color", 100, 16}, {"xterm-16color", 80, 16}, {"xterm", 80, 8},
        {"tmux-256color", 80, 16},  {"screen", 80, 8},            {"screen-256color", 90, 16}, {"linux", 80, 8},
        {"vt100", 80, 0, false},
        // Without sc and rc (minix has ich and dch, ti_ansi bce and csr), with rep and without ich.
        {"minix", 80, 8, false}, {"ti_ansi", 80, 8, false}, {"putty", 80, 8},
        // xterm's terminfo (rep among it) on a terminal that repeats only ASCII, as inside tmux.
        {"xterm-256color", 80, 16, true, true},
    };
    for (const char* locale : {"C.UTF-8", "C"}) {
        // The locale is set before any session is opened. A machine without C.UTF-8 fails here
        // instead of running the UTF-8 cases in another locale.
        ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr);
        for (const TerminalCase& tc : terminals)
            for (const Script& script : scripts()) {
                runScript(tc, script, 80, std::string(locale) != "C");
                if (HasFatalFailure()) return;
            }
    }
}

TEST_F(RenderEquivalence, TheWideLayoutsGridIsShownToTheTerminalsLastColumn)
{
    // All of these are wider than 80 columns, which the script needs: it writes across column 80
    // and later narrows the grid to 80.
    const std::vector<TerminalCase> terminals{
        {"xterm-256color", 100, 16}, {"xterm", 120, 8}, {"screen-256color", 90, 16}, {"vt100", 100, 0, false},
    };
    for (const char* locale : {"C.UTF-8", "C"}) {
        ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr);
        for (const TerminalCase& tc : terminals) {
            // The grid gets the terminal's own width here, so no blank margin is left until the
            // script's last step.
            runScript(tc, wideGrid(tc.cols), tc.cols, std::string(locale) != "C");
            if (HasFatalFailure()) return;
        }
    }
}
