// The frame renderer on its own: xterm-256color's terminfo strings, the terminal's size handed
// in, the bytes fed to libvterm, no pseudo terminal and no ncurses screen. After each step the
// emulated screen shows the grid cell for cell (characters, colours, the cursor), and the
// step's bytes used the terminal's own means for it (insert, delete, rep, ech, el, scroll).
#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include "support/pty_screen.hpp"
#include "terminal/frame_renderer.hpp"

namespace {

OutputStrings xterm256()
{
    OutputStrings s;
    s.cup = "\x1b[%i%p1%d;%p2%dH";
    s.hpa = "\x1b[%i%p1%dG";
    s.vpa = "\x1b[%i%p1%dd";
    s.cuf = "\x1b[%p1%dC";
    s.cub = "\x1b[%p1%dD";
    s.cuu = "\x1b[%p1%dA";
    s.cud = "\x1b[%p1%dB";
    s.ich = "\x1b[%p1%d@";
    s.dch = "\x1b[%p1%dP";
    s.csr = "\x1b[%i%p1%d;%p2%dr";
    s.ech = "\x1b[%p1%dX";
    s.indn = "\x1b[%p1%dS";
    s.rin = "\x1b[%p1%dT";
    s.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    s.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
    s.rep = "%p1%c\x1b[%p2%{1}%-%db";
    s.repeatsLast = true;
    s.cr = "\r";
    s.cuf1 = "\x1b[C";
    s.cub1 = "\b";
    s.cuu1 = "\x1b[A";
    s.ich1 = "";
    s.dch1 = "\x1b[P";
    s.ind = "\n";
    s.ri = "\x1bM";
    s.el = "\x1b[K";
    s.sgr0 = "\x1b(B\x1b[m";
    s.bold = "\x1b[1m";
    s.rev = "\x1b[7m";
    s.smacs = "\x1b(0";
    s.rmacs = "\x1b(B";
    s.sc = "\x1b" "7";
    s.rc = "\x1b" "8";
    s.clear = "\x1b[H\x1b[2J";
    s.civis = "\x1b[?25l";
    s.cnorm = "\x1b[?12l\x1b[?25h";
    s.cvvis = "\x1b[?12;25h";
    s.bce = true;
    s.lastColumnHolds = true;
    s.autoMargin = true;
    s.ansiSgr = true;
    s.restoreTakesPen = true;
    return s;
}

void write(ScreenGrid& grid, int row, int col, const Text& text, uint8_t attr)
{
    for (char32_t c : text) {
        if (c >= 0x300 && c <= 0x36F) {   // a combining mark joins the cell before it
            grid.at(row, col - 1).glyph.push_back(c);
            continue;
        }
        grid.at(row, col) = Cell{Text(1, c), attr};
        if (c >= 0x3000) grid.at(row, ++col) = Cell{Text(), attr};   // the right half
        ++col;
    }
}

Text repeated(char32_t c, int n) { return Text(static_cast<size_t>(n), c); }

constexpr uint8_t kRow = 0x1B, kBar = 0x4F;

// The list as a step starts from: a top bar and rows of text.
void fillList(ScreenGrid& grid)
{
    write(grid, 0, 0, repeated(U'\u2500', 30) + U"Entry 1" + repeated(U' ', 43), kBar);
    for (int r = 1; r < 25; ++r) write(grid, r, 0, toText("file" + std::to_string(100 + r) + ".txt  a description of it"), kRow);
}

void insertAt(ScreenGrid& grid, int row, int col, char32_t c)
{
    std::vector<Cell>& cells = grid.cellRows[row];
    cells.insert(cells.begin() + col, Cell{Text(1, c), kRow});
    cells.pop_back();
}

void deleteAt(ScreenGrid& grid, int row, int col)
{
    std::vector<Cell>& cells = grid.cellRows[row];
    cells.erase(cells.begin() + col);
    cells.push_back(Cell{U" ", kRow});
}

struct Step {
    const char* what;
    std::function<void(ScreenGrid&)> change;
    std::string means;   // bytes the update must hold
};

class FrameRendererTest : public testing::Test {
protected:
    VioMode kSize{90, 26};   // wider and taller than the grid
    OutputStrings strings = xterm256();
    std::unique_ptr<FrameRenderer> renderer_;
    std::unique_ptr<PtyScreen> screen_;
    ScreenGrid grid;

    // The renderer and the emulator for a terminal of that size with strings.
    void open(VioMode size)
    {
        kSize = size;
        renderer_ = std::make_unique<FrameRenderer>(strings, CellEncoding{true, true, nullptr}, nullptr);
        renderer_->setColours(16, identityAttributes());
        screen_ = std::make_unique<PtyScreen>(size.rows, size.cols);
    }
    void SetUp() override { open(kSize); }
    void runSteps(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            step.change(grid);
            const std::string bytes = present();
            expectScreenShowsGrid(step.what);
            EXPECT_NE(bytes.find(step.means), std::string::npos) << step.what << ": " << testing::PrintToString(bytes);
        }
    }
    void firstFrame()
    {
        fillList(grid);
        grid.cursorRow = 5;
        grid.cursorCol = 17;
        renderer_->startFullRepaint(grid.rows, kSize);
        present();
        expectScreenShowsGrid("first frame");
    }

    std::string present()
    {
        renderer_->replayScrolls(grid.pendingScrolls, kSize);
        grid.pendingScrolls.clear();
        renderer_->draw(grid, kSize);
        const std::string bytes = renderer_->output().bytes();
        const int sink = ::open("/dev/null", O_WRONLY);
        renderer_->output().flush(sink);
        close(sink);
        screen_->feed(bytes);
        return bytes;
    }

    void expectScreenShowsGrid(const std::string& what)
    {
        for (int r = 0; r < kSize.rows; ++r)
            for (int c = 0; c < kSize.cols; ++c) {
                const bool inGrid = r < grid.rows && c < grid.cols;
                const Cell cell = inGrid ? grid.at(r, c) : Cell{U" ", 7};
                const char32_t shown = screen_->cellChar(r, c);
                ASSERT_EQ(shown, cell.glyph.empty() ? 0 : cell.glyph[0]) << what << " at " << r << "," << c;
                if (cell.glyph.empty()) continue;
                ASSERT_EQ(pcAttributeOf(screen_->cellColors(r, c)), cell.attr) << what << " at " << r << "," << c;
            }
        EXPECT_EQ(screen_->cursor(), std::make_pair(grid.cursorRow, grid.cursorCol)) << what;
    }
};

TEST_F(FrameRendererTest, EachStepShowsTheGridByTheTerminalsOwnMeans)
{
    firstFrame();
    runSteps({
        {"a character typed in front of a text", [](ScreenGrid& g) { insertAt(g, 5, 17, U'x'); g.cursorCol = 18; }, "\x1b[@"},
        {"Backspace in front of it", [](ScreenGrid& g) { deleteAt(g, 5, 17); g.cursorCol = 17; }, "\x1b[P"},
        {"a run of one character", [](ScreenGrid& g) { write(g, 7, 0, repeated(U'=', 60), kRow); }, "=\x1b[59b"},
        {"the list scrolled by one line",
         [](ScreenGrid& g) {
             std::rotate(g.cellRows.begin() + 1, g.cellRows.begin() + 2, g.cellRows.begin() + 24);
             g.cellRows[23] = std::vector<Cell>(80, Cell{U" ", kRow});
             write(g, 23, 0, U"file200.txt  the new row", kRow);
             g.pendingScrolls.push_back({1, 23, 1});
         },
         "\x1b[2;24r\x1b[S\x1b[r"},
        {"wide and combining characters", [](ScreenGrid& g) { write(g, 10, 4, U"\u65E5\u672C e\u0301", kRow); },
         "\u65E5\u672C e\u0301"},
        {"the bar's colours", [](ScreenGrid& g) { write(g, 0, 30, U"Entry 2", 0x5F); }, "\x1b[97;45mEntry 2"},
    });
}

// Without rep, blank runs inside a row go by ech and a blank tail by el.
TEST_F(FrameRendererTest, BlankRunsGoByEchAndElWhereTheTerminalCannotRepeat)
{
    strings.rep = nullptr;
    strings.repeatsLast = false;
    open({80, 25});
    firstFrame();
    runSteps({
        {"a long run of blanks inside a row",
         [](ScreenGrid& g) { write(g, 8, 0, U"a" + repeated(U' ', 30) + U"z" + repeated(U'-', 40), kRow); }, "\x1b[11X"},
        {"a row grown shorter", [](ScreenGrid& g) { write(g, 9, 0, U"short" + repeated(U' ', 75), kRow); }, "\x1b[K"},
    });
}

TEST_F(FrameRendererTest, NothingChangedSendsNothingAndTheSizeComesFromTheCaller)
{
    fillList(grid);
    renderer_->startFullRepaint(grid.rows, kSize);
    present();
    EXPECT_TRUE(renderer_->holds(25, 90));
    EXPECT_FALSE(renderer_->holds(25, 80));
    EXPECT_EQ(present(), "");
    // The cursor sits past the grid's last row of a taller terminal: drawn where the grid is.
    grid.cursorRow = 24;
    grid.cursorCol = 79;
    EXPECT_EQ(present(), "\x1b[25;80H");
    expectScreenShowsGrid("cursor on the last cell");
}

}  // namespace

namespace {

// A cell's bytes outside UTF-8 (the C locale of the tests): ASCII as itself, frame characters
// through the terminal's line-drawing set when it has one, else its ASCII stand-in, the rest
// '?'; a wide cell shown one column wide is followed by a blank.
TEST(CellEncoding, OutsideUtf8)
{
    LineDrawingSet set;
    set.byte['q'] = 'q';
    set.inSet['q'] = true;
    set.byte['x'] = '|';   // a terminal without the vertical line
    struct Case {
        const char* what;
        Text glyph;
        int width;
        bool canDrawLines;
        EncodedCell expected;
    };
    const std::vector<Case> cases = {
        {"ASCII", U"a", 1, true, {"a", false, false}},
        {"a frame line in the set", U"\u2550", 1, true, {"q", true, false}},
        {"the set without smacs", U"\u2500", 1, false, {"q", false, false}},
        {"a stand-in outside the set", U"\u2502", 1, true, {"|", false, false}},
        {"no such character", U"\u00E9", 1, true, {"?", false, false}},
        {"a wide character", U"\u65E5", 2, true, {"?", false, true}},
    };
    for (const Case& c : cases) {
        const EncodedCell got = encodeCell(c.glyph, c.width, CellEncoding{false, c.canDrawLines, &set});
        EXPECT_EQ(got.bytes, c.expected.bytes) << c.what;
        EXPECT_EQ(got.lineDrawing, c.expected.lineDrawing) << c.what;
        EXPECT_EQ(got.fillRight, c.expected.fillRight) << c.what;
    }
}

}  // namespace
