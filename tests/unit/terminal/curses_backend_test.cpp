// The ncurses renderer and reader on a pseudo terminal read back through a terminal emulator.
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <unistd.h>
#include "console/virtual_screen.hpp"
#include "emulated_terminal.hpp"
#include "terminal/curses_backend.hpp"
#include "text/char_width.hpp"

namespace {

class CursesBackendTest : public ::testing::Test {
protected:
    std::unique_ptr<EmulatedTerminal> terminal;
    std::unique_ptr<CursesBackend> backend;
    std::string savedTerm = std::getenv("TERM") ? std::getenv("TERM") : "";

    void open(int rows, int cols, const char* term, const char* locale = "C.UTF-8")
    {
        close();
        terminal = std::make_unique<EmulatedTerminal>(rows, cols);
        setenv("TERM", term, 1);
        ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr);
        std::string error;
        backend = CursesBackend::open(terminal->slaveFd(), terminal->slaveFd(), error);
        ASSERT_TRUE(backend) << error;
        screenGrid = ScreenGrid{};
        resizeScreenGrid(std::max(rows, 25), 80);
        terminal->sync();
    }
    void close()
    {
        if (backend) backend->close();
        backend.reset();
        terminal.reset();
    }
    void TearDown() override
    {
        close();
        std::setlocale(LC_CTYPE, "C");
        setenv("TERM", savedTerm.c_str(), 1);
    }
    std::string present()
    {
        backend->present(screenGrid);
        return terminal->sync();
    }
};

TEST_F(CursesBackendTest, EveryAttributeShowsInItsPcColours)
{
    for (const char* term : {"xterm", "xterm-256color"}) {
        open(25, 80, term);
        for (int attr = 0; attr < 128; ++attr)
            VioWrtCharStrAtt(U"X", attr / 64, attr % 64, static_cast<uint8_t>(attr));
        present();
        for (int attr = 0; attr < 128; ++attr)
            EXPECT_EQ(terminal->pcAttribute(attr / 64, attr % 64), attr) << term << ", attribute " << attr;
    }
}

TEST_F(CursesBackendTest, CellsShowOnlyPrintableCharacters)
{
    struct Row {
        Text glyph;
        char32_t shown;
    };
    const std::vector<Row> rows{
        {U"A", U'A'},           {U"\x04", U'\u2666'},   {U"\x1b", U'\u2190'},   {U"\x7f", U'\u2302'},
        {U"\xDC80", U'\uFFFD'}, {U"\u0085", U'\uFFFD'}, {U"\u202E", U'\uFFFD'}, {U"\u2554", U'\u2554'},
        {U"\u00E0", U'\u00E0'}, {U"\u65E5", U'\u65E5'},
    };
    open(25, 80, "xterm-256color");
    for (size_t i = 0; i < rows.size(); ++i) VioWrtCharStrAtt(rows[i].glyph, 1, static_cast<int>(3 * i), 7);
    present();
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(terminal->cellChar(1, static_cast<int>(3 * i)), rows[i].shown) << "cell " << i;
    EXPECT_EQ(terminal->cellWidth(1, 27), 2);
}

TEST_F(CursesBackendTest, OutsideUtf8FramesUseTheLineDrawingSet)
{
    open(25, 80, "xterm", "C");
    VioWrtCharStrAtt(U"\u2554\u2550\u2557 \u00E9 \u65E5|", 0, 0, 0x1F);
    present();
    EXPECT_EQ(terminal->rowText(0), "\u250C\u2500\u2510 ? ? |");
}

TEST_F(CursesBackendTest, OneLineScrollOfABandIsLeftToTheTerminal)
{
    open(25, 80, "xterm-256color");
    for (int r = 0; r < 25; ++r) VioWrtCharStrAtt(toText("row " + std::to_string(r)), r, 0, r == 0 ? 0x70 : 0x17);
    present();
    VioScrollUp(1, 0, 23, 80, 1, Cell{U" ", 0x17});
    VioWrtCharStrAtt(U"new row", 23, 0, 0x17);
    const std::string bytes = present();
    // Lines deleted at the band's top and inserted at its end: shorter than a scroll region.
    EXPECT_NE(bytes.find("\x1b[M\x1b[24H\x1b[L"), std::string::npos) << testing::PrintToString(bytes);
    EXPECT_LT(bytes.size(), 120u) << testing::PrintToString(bytes);
    EXPECT_EQ(terminal->rowText(0), "row 0");
    EXPECT_EQ(terminal->rowText(1), "row 2");
    EXPECT_EQ(terminal->rowText(22), "row 23");
    EXPECT_EQ(terminal->rowText(23), "new row");
    EXPECT_EQ(terminal->rowText(24), "row 24");
    EXPECT_EQ(terminal->pcAttribute(23, 79), 0x17);
}

// Every cell of the terminal against the grid, the character and the PC attribute; the columns
// past 80 are blank in light grey on black.
testing::AssertionResult showsGrid(const EmulatedTerminal& t, int cols)
{
    for (int r = 0; r < screenGrid.rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const Cell blank{U" ", 7};
            const Cell& cell = c < 80 ? screenGrid.at(r, c) : blank;
            if (cell.glyph.empty()) continue;   // the right half of a wide character
            if (t.cellChar(r, c) != cell.glyph[0] || t.pcAttribute(r, c) != cell.attr)
                return testing::AssertionFailure() << "row " << r << ", column " << c << " shows U+" << std::hex
                                                   << uint32_t(t.cellChar(r, c)) << " in " << t.pcAttribute(r, c)
                                                   << " for U+" << uint32_t(cell.glyph[0]) << " in " << int(cell.attr)
                                                   << "; the row shows \"" << t.rowText(r) << "\"";
        }
    }
    return testing::AssertionSuccess();
}

// A row as the list draws it: name, size, the description in the field from column 23.
void drawListRow(int row, const Text& description, uint8_t attr)
{
    const Text text = U"Dir0037      <DIR>     " + description;
    VioWrtCharStrAtt(text + Text(static_cast<size_t>(80 - textColumns(text)), U' '), row, 0, attr);
}

// Typing and deleting in a description, with a counter in the top row changing each time: what
// the terminal shows stays the grid, on terminals where small updates go out by hand (with the
// terminal's insert and delete of characters) and where ncurses sends them.
TEST_F(CursesBackendTest, EditsInARowShowExactly)
{
    struct Edit {
        Text description;
        uint8_t attr;
        size_t typedLimit;   // bytes it may cost where small updates are sent by hand, 80 columns; 0: any
    };
    const std::vector<Edit> edits{
        {U"About Dir0037, a description of.", 0x5F, 0},   {U"xAbout Dir0037, a description of.", 0x5F, 64},
        {U"xyAbout Dir0037, a description of.", 0x5F, 64}, {U"xAbout Dir0037, a description of.", 0x5F, 64},
        {U"About Dir0037, a description of.", 0x5F, 64},  {U"About Dir0037, a descriptXon of.", 0x5F, 64},
        {U"About Dir0037, a descriptXon of.!", 0x5F, 64}, {U"About Dir0037, a descriptXon of.!", 0x1E, 0},
        {U"A\u65E5bout Dir0037, a descriptXon of.!", 0x1E, 0}, {U"A\u65E5bout Dir0037, a descriptXon of!", 0x1E, 0},
        {U"Abbout Dir0037, a descriptXon of!", 0x1E, 0},   {U"Abbout Dir0037, a\u0301 descriptXon of!", 0x1E, 0},
        {U"Abbot Dir0037, a\u0301 descriptXon of!", 0x1E, 0},
    };
    struct Terminal {
        const char* term;
        int cols;
        bool byHand;
    };
    for (const Terminal& terminalCase : {Terminal{"xterm-256color", 80, true}, Terminal{"xterm-256color", 100, true},
                                         Terminal{"tmux-256color", 80, true}, Terminal{"xterm", 80, false}}) {
        open(25, terminalCase.cols, terminalCase.term);
        for (int r = 0; r < 25; ++r) VioWrtCharStrAtt(Text(80, U'\u2500'), r, 0, r == 0 ? 0x4F : 0x17);
        for (size_t i = 0; i < edits.size(); ++i) {
            drawListRow(3, edits[i].description, edits[i].attr);
            VioWrtCharStrAtt(toText(std::to_string(i % 10)), 0, 51, 0x4F);
            VioSetCurPos(3, 23 + static_cast<int>(i % 3));
            const std::string bytes = present();
            const std::string where = std::string(terminalCase.term) + " " + std::to_string(terminalCase.cols) + " columns, edit " + std::to_string(i);
            EXPECT_TRUE(showsGrid(*terminal, terminalCase.cols)) << where;
            EXPECT_EQ(terminal->cursor(), std::make_pair(3, 23 + static_cast<int>(i % 3))) << where;
            if (terminalCase.byHand && terminalCase.cols == 80 && edits[i].typedLimit) {
                EXPECT_LE(bytes.size(), edits[i].typedLimit) << where << ": " << testing::PrintToString(bytes);
            }
        }
    }
}

TEST_F(CursesBackendTest, CursorPlaceAndShape)
{
    open(25, 80, "xterm-256color");
    VioSetCurPos(5, 23);
    VioSetCurType({-90, -100, 0, 1});
    present();
    EXPECT_EQ(terminal->cursor(), std::make_pair(5, 23));
    EXPECT_TRUE(terminal->cursorVisible());
    EXPECT_TRUE(terminal->cursorIsUnderline());
    VioSetCurType({0, -100, 0, 1});
    present();
    EXPECT_FALSE(terminal->cursorIsUnderline());
    VioSetCurType({-90, -100, 0, -1});
    present();
    EXPECT_FALSE(terminal->cursorVisible());
    backend->close();
    terminal->sync();
    EXPECT_TRUE(terminal->cursorVisible());
    EXPECT_FALSE(terminal->altScreen());
}

// An outside program's output follows the rows written for it (the shell's banner), on the
// normal screen, and stays there after the program's end.
TEST_F(CursesBackendTest, SuspendShowsTheRowsAboveTheCursorOnTheNormalScreen)
{
    for (const char* locale : {"C.UTF-8", "C"}) {
        open(25, 80, "xterm-256color", locale);
        VioWrtCharStrAtt(U"the list", 10, 0, 0x1F);
        present();
        VioWrtCharStrAtt(Text(80, U' '), 10, 0, 7);
        VioSetCurPos(0, 0);
        ttyWrite(U"\n    \u2593\u2593\u2593\n\u2591 Type EXIT<enter>  \x01\n\n");
        present();
        backend->suspend();
        terminal->sync();
        const bool utf8 = std::string(locale) != "C";
        EXPECT_FALSE(terminal->altScreen()) << locale;
        EXPECT_EQ(terminal->rowText(0), "") << locale;
        EXPECT_EQ(terminal->rowText(1), utf8 ? "    \u2593\u2593\u2593" : "    \u2592\u2592\u2592") << locale;
        EXPECT_EQ(terminal->rowText(2), utf8 ? "\u2591 Type EXIT<enter>  \u263A" : "\u2592 Type EXIT<enter>  ?") << locale;
        EXPECT_EQ(terminal->rowText(10), "") << locale;   // the normal screen was cleared first
        EXPECT_EQ(terminal->cursor(), std::make_pair(4, 0)) << locale;
        const std::string output = "$ output\r\n";
        ASSERT_EQ(write(terminal->slaveFd(), output.data(), output.size()), static_cast<ssize_t>(output.size()));
        backend->resume();
        terminal->sync();
        EXPECT_TRUE(terminal->altScreen()) << locale;
        EXPECT_EQ(terminal->rowText(2), utf8 ? "\u2591 Type EXIT<enter>  \u263A" : "\u2592 Type EXIT<enter>  ?") << locale;
        backend->close();
        terminal->sync();
        EXPECT_EQ(terminal->rowText(4), "$ output") << locale;
        EXPECT_EQ(terminal->rowText(1), utf8 ? "    \u2593\u2593\u2593" : "    \u2592\u2592\u2592") << locale;
    }
}

// Each line of the notice centred, the block in the middle rows, nothing else on the screen;
// a window narrower than the sentence gets it wrapped, not cut.
TEST_F(CursesBackendTest, SmallTerminalShowsOnlyTheNotice)
{
    struct Case {
        int rows, cols;
        int top;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {20, 60, 9, {"   Talvo/2 needs a window of at least 80 x 25 characters", "         or press Ctrl-C to leave (edits are kept)"}},
        {24, 80, 11,
         {"             Talvo/2 needs a window of at least 80 x 25 characters",
          "                   or press Ctrl-C to leave (edits are kept)"}},
        {25, 40, 11,
         {"Talvo/2 needs a window of at least 80 x", "             25 characters", "  or press Ctrl-C to leave (edits are",
          "                 kept)"}},
        {10, 20, 2,
         {"  Talvo/2 needs a", " window of at least", " 80 x 25 characters", " or press Ctrl-C to", "  leave (edits are",
          "       kept)"}},
        {8, 11, 0, {"  Talvo/2", "  needs a", " window of", "at least 80", "   x 25", "characters", " or press", " Ctrl-C to"}},
        {3, 10, 0, {" Talvo/2", " needs a", "window of"}},   // as much as the rows hold
    };
    for (const Case& c : cases) {
        open(c.rows, c.cols, "xterm-256color");
        VioWrtCharStrAtt(U"top row", 0, 0, 7);
        present();
        for (int row = 0; row < c.rows; ++row) {
            const int i = row - c.top;
            const bool inNotice = i >= 0 && i < static_cast<int>(c.lines.size());
            EXPECT_EQ(terminal->rowText(row), inNotice ? c.lines[i] : "") << c.rows << "x" << c.cols << ", row " << row;
        }
    }
}

// Under the notice nothing the user types may act unseen: keys, pastes and clicks are read
// and dropped, neither waiting nor polled.
TEST_F(CursesBackendTest, KeysUnderTheNoticeAreDropped)
{
    open(20, 60, "xterm-256color");
    present();
    terminal->type("a\x1b[B\x1b[200~pasted\x1b[201~\x1b[<0;10;5M\x1bs\x1cq\x1b[21~");
    pollfd typed{terminal->slaveFd(), POLLIN, 0};
    ASSERT_EQ(poll(&typed, 1, 5000), 1);
    EXPECT_FALSE(backend->inputPending());
    EXPECT_FALSE(backend->pollInput().has_value());
    EXPECT_FALSE(backend->inputPending());
}

// Ctrl-C, Ctrl-Q and Alt-X under the notice end the program as SIGTERM would, waited for or
// polled; the keys before them are still dropped.
TEST_F(CursesBackendTest, CtrlCCtrlQAndAltXLeaveTheNotice)
{
    for (const char* leave : {"\x03", "\x11", "\x1bx"}) {
        for (const bool polled : {false, true}) {
            open(20, 60, "xterm-256color");
            present();
            terminal->type(std::string("a\x1b[B") + leave);
            pollfd typed{terminal->slaveFd(), POLLIN, 0};
            ASSERT_EQ(poll(&typed, 1, 5000), 1);
            std::optional<InputEvent> event;
            if (polled) {
                for (int i = 0; i < 500 && !event; ++i) event = backend->pollInput();
            } else {
                EXPECT_TRUE(backend->inputPending()) << testing::PrintToString(leave);
                event = backend->waitInput();
            }
            ASSERT_TRUE(event.has_value()) << testing::PrintToString(leave);
            EXPECT_EQ(event->kind, InputEvent::Kind::Terminate) << testing::PrintToString(leave) << (polled ? " polled" : "");
            EXPECT_EQ(event->signal, SIGTERM) << testing::PrintToString(leave);
        }
    }
}

TEST_F(CursesBackendTest, KeysArriveWhole)
{
    open(25, 80, "xterm-256color");
    terminal->type("\x1b[1;5A\xc3\xa0\x1b[200~x\r\ny\x1b[201~\x1bx\x7fz");
    const std::vector<Key> expected{{0xE0, scan::CtrlUp}, {-1, 0xE0}, {-1, 'x'}, {-1, ' '}, {-1, 'y'},
                                    {0, 0x2D},            {-1, 8},    {-1, 'z'}};
    for (const Key& key : expected) {
        const InputEvent event = backend->waitInput();
        EXPECT_EQ(event.kind, InputEvent::Kind::KeyPress);
        EXPECT_EQ(event.key, key) << "expected " << key.prefix << ":" << key.code << ", got "
                                  << event.key.prefix << ":" << event.key.code;
    }
    terminal->type("\x1b");   // a lone ESC is the Esc key once the pause has passed
    EXPECT_EQ(backend->waitInput().key, (Key{-1, 27}));
}

// Whether a whole key already waits: bytes that decode to no key (paste markers, bad UTF-8)
// do not count, nor does a lone ESC before its pause has passed.
TEST_F(CursesBackendTest, PendingInputIsAWholeKeyAlreadyTyped)
{
    open(25, 80, "xterm-256color");
    struct Case {
        const char* bytes;
        std::vector<Key> keys;
    };
    const std::vector<Case> cases = {
        {"ab", {{-1, 'a'}, {-1, 'b'}}},
        {"\x1b[200~xy\x1b[201~", {{-1, 'x'}, {-1, 'y'}}},
        {"\x1b[1;5A\xffq", {{0xE0, scan::CtrlUp}, {-1, 'q'}}},
        {"\xff", {}},
        {"\x1b[200~\x1b[201~", {}},
        {"\x1b", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        terminal->type(c.bytes);
        pollfd typed{terminal->slaveFd(), POLLIN, 0};
        ASSERT_EQ(poll(&typed, 1, 5000), 1);
        for (const Key& key : c.keys) {
            EXPECT_TRUE(backend->inputPending());
            EXPECT_EQ(backend->waitInput().key, key);
        }
        EXPECT_FALSE(backend->inputPending());
    }
    EXPECT_EQ(backend->waitInput().key, (Key{-1, 27}));   // the lone ESC, after its pause
    EXPECT_FALSE(backend->inputPending());
}

// A poll takes the whole key in front without waiting for one: a lone ESC is the Esc key once
// its pause has passed, a cut-off sequence is dropped, and nothing typed is nothing.
TEST_F(CursesBackendTest, PollTakesAWholeKeyWithoutWaiting)
{
    open(25, 80, "xterm-256color");
    struct Case {
        const char* bytes;
        std::vector<Key> keys;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"a\x1b[B", {{-1, 'a'}, {0xE0, scan::Down}}},
        {"\x1b", {{-1, 27}}},
        {"\x1bx", {{0, 0x2D}}},
        {"\x1b[1;5", {}},
        {"\x1b[200~xy\x1b[201~z", {{-1, 'x'}, {-1, 'y'}, {-1, 'z'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        if (*c.bytes) {
            terminal->type(c.bytes);
            pollfd typed{terminal->slaveFd(), POLLIN, 0};
            ASSERT_EQ(poll(&typed, 1, 5000), 1);
        }
        for (const Key& key : c.keys) {
            const std::optional<InputEvent> event = backend->pollInput();
            ASSERT_TRUE(event.has_value());
            EXPECT_EQ(event->kind, InputEvent::Kind::KeyPress);
            EXPECT_EQ(event->key, key) << "got " << event->key.prefix << ":" << event->key.code;
        }
        EXPECT_FALSE(backend->pollInput().has_value());
    }
}

// Wide characters, combining marks, spacing vowel signs, conjoining jamo, emoji sequences and
// invisible format characters: on the terminal every character keeps its grid column, up to
// the last of the 80, and the joiners and selectors that terminals count differently stay home.
TEST_F(CursesBackendTest, RowOfWideAndCombiningCharactersStaysEightyColumns)
{
    const Text mixed = U"a\u4E2D\u0301 e\u0301 \u0915\u093F \uAC00 \u1112\u1161\u11AB \U0001F600 "
                       U"\u2764\uFE0F \U0001F468\u200D\U0001F469 \uFF21 \u4DC0 \u3248 x\u200By\uFEFFz ";
    Text row;
    while (textColumns(row + mixed) <= 79) row += mixed;
    row = fitColumns(row, 79) + U"|";
    for (const char* term : {"xterm-256color", "tmux-256color", "xterm"}) {
        open(25, 80, term);
        VioWrtCharStrAtt(row, 5, 0, 0x1E);
        const std::string bytes = present();
        EXPECT_TRUE(showsGrid(*terminal, 80)) << term;
        EXPECT_EQ(terminal->cellChar(5, 79), U'|') << term << ": \"" << terminal->rowText(5) << "\"";
        for (int c = 0; c + 1 < 80; ++c) {
            if (screenGrid.at(5, c).glyph.empty()) continue;
            EXPECT_EQ(terminal->cellWidth(5, c), screenGrid.at(5, c + 1).glyph.empty() ? 2 : 1) << term << ", column " << c;
        }
        for (const char* unsent : {"\u200D", "\uFE0F", "\u200B", "\uFEFF"})
            EXPECT_EQ(bytes.find(unsent), std::string::npos) << term << ": " << testing::PrintToString(bytes);
    }
}

}  // namespace
