#include "terminal/frame_renderer.hpp"

#include <algorithm>
#include "terminal/pc_colors.hpp"
#include "terminal/terminfo_strings.hpp"

namespace {

const Cell kUnknownCell{Text(1, 0xFFFFFFFF), 0xFF};   // never equal to a grid cell
const Cell kOutsideCell{U" ", 7};                     // a blank past the grid on a wider terminal, or cleared
constexpr int kMaxShift = 2;               // a wide character typed or deleted moves the tail by two
constexpr int kShiftCost = 4;              // cells an insert or delete must save: about its bytes
constexpr size_t kOrderedRows = 6;         // rows of an update (a key's) composed in more than one order

bool hasWideCells(const Cell* row, int width)
{
    return std::any_of(row, row + width, [](const Cell& cell) { return cell.glyph.empty(); });
}

// The cells an insert or delete frees, and a scroll, take the colours in force where the
// terminal fills with them.
Cell freedCell(const std::optional<Pen>& pen, bool bce)
{
    if (pen && pen->attr >= 0 && bce && !pen->reverse) return Cell{U" ", static_cast<uint8_t>(pen->attr)};
    return kUnknownCell;
}

const Cell* orNull(const Cell& cell) { return cell == kUnknownCell ? nullptr : &cell; }

}  // namespace

// One row being drawn: what the terminal shows of it (the shadow row), what it should show,
// and which columns go out.
struct FrameRenderer::RowDraw {
    int row = 0;
    int width = 0;
    Cell* shown = nullptr;
    std::vector<Cell> wanted;
    std::vector<bool> redraw;
    Cell fill = kUnknownCell;   // what the cells a shift frees show
    int end = 0;                // cells from here on go by el
};

FrameRenderer::FrameRenderer(const OutputStrings& strings, const CellEncoding& encoding, const char* cursorStyle)
    : strings_(strings), encoding_(encoding), cursorStyle_(cursorStyle),
      shifts_((strings.ich || !strings.ich1.empty()) && (strings.dch || !strings.dch1.empty())),
      output_(std::make_unique<TerminalOutput>(strings))
{
}

void FrameRenderer::setColours(int colors, const AttributeMap& colourless)
{
    colors_ = colors;
    colourless_ = colourless;
}

Pen FrameRenderer::penFor(uint8_t pcAttr) const
{
    Pen pen;
    pen.attr = pcAttr;
    const uint8_t attr = colors_ == 0 ? colourless_[pcAttr] : pcAttr;
    const int fg = attr & 15, bg = (attr >> 4) & 7;
    if (colors_ == 0) {
        pen.reverse = bg != 0;
        pen.bold = (fg & 8) != 0;
        return pen;
    }
    pen.bold = colors_ < 16 && (fg & 8);
    pen.fg = ansiColorOfPc(colors_ < 16 ? fg & 7 : fg);
    pen.bg = ansiColorOfPc(bg);
    return pen;
}

void FrameRenderer::forgetCursor(bool keepStyle)
{
    cursorStyleSent_ = cursorStyleSent_ && keepStyle;
    shownCursor_ = -1;
}

// The rows that differ from the shadow, the cursor's row first (a typed character needs no
// move then), the cursor placed and shaped.
void FrameRenderer::draw(const ScreenGrid& grid, VioMode size)
{
    size_ = size;
    const int rows = std::min(grid.rows, size.rows);
    cursorRow_ = std::clamp(grid.cursorRow, 0, size.rows - 1);
    cursorCol_ = std::clamp(grid.cursorCol, 0, std::min(grid.cols, size.cols) - 1);
    std::vector<int> order;
    const int first = output_->row();
    if (first >= 0 && first < rows && rowChanged(grid, first)) order.push_back(first);
    for (int r = 0; r < rows; ++r)
        if (r != first && rowChanged(grid, r)) order.push_back(r);
    const bool cursorRowChanged = std::find(order.begin(), order.end(), cursorRow_) != order.end();
    if (order.size() < 2 || order.size() > kOrderedRows || !cursorRowChanged) drawRows(grid, order);
    else drawInShortestOrder(grid, order);
    showCursor(grid.cursorShape);
}

void FrameRenderer::drawRows(const ScreenGrid& grid, const std::vector<int>& rowOrder)
{
    back_ = {};
    markIfAtCursor();
    for (int r : rowOrder) drawRow(grid, r);
    output_->finishAt(cursorRow_, cursorCol_, back_);
}

// A few rows (a key's update) are also composed with the cursor's final row first and last,
// the others from the top, and the shortest goes: the moves and colours between the rows,
// and rc, depend on the order.
void FrameRenderer::drawInShortestOrder(const ScreenGrid& grid, const std::vector<int>& order)
{
    std::vector<int> others;
    std::copy_if(order.begin(), order.end(), std::back_inserter(others), [&](int r) { return r != cursorRow_; });
    std::sort(others.begin(), others.end());
    std::vector<std::vector<int>> orders{order, others, others};
    orders[1].insert(orders[1].begin(), cursorRow_);
    orders[2].push_back(cursorRow_);
    std::vector<std::vector<Cell>> shown, bestShown;
    for (int r : order) shown.emplace_back(shadowRow(r), shadowRow(r) + shadowCols_);
    std::unique_ptr<TerminalOutput> best;
    for (size_t o = 0; o < orders.size(); ++o) {
        const auto tried = orders.begin() + static_cast<long>(o);
        if (std::find(orders.begin(), tried, orders[o]) != tried) continue;
        for (size_t i = 0; i < order.size(); ++i) std::copy(shown[i].begin(), shown[i].end(), shadowRow(order[i]));
        auto composed = std::make_unique<TerminalOutput>(*output_);
        std::swap(output_, composed);
        drawRows(grid, orders[o]);
        std::swap(output_, composed);
        if (best && composed->bytes().size() >= best->bytes().size()) continue;
        best = std::move(composed);
        bestShown.clear();
        for (int r : order) bestShown.emplace_back(shadowRow(r), shadowRow(r) + shadowCols_);
    }
    for (size_t i = 0; i < order.size(); ++i) std::copy(bestShown[i].begin(), bestShown[i].end(), shadowRow(order[i]));
    output_ = std::move(best);
}

// The grid's row against what the terminal shows, the columns past the grid blank.
bool FrameRenderer::rowChanged(const ScreenGrid& grid, int row)
{
    const Cell* shown = shadowRow(row);
    const int inGrid = std::min(grid.cols, shadowCols_);
    const std::vector<Cell>& cells = grid.cellRows[row];
    // The attribute first: it is one byte, the glyph a string.
    for (int c = 0; c < inGrid; ++c)
        if (shown[c].attr != cells[c].attr || shown[c].glyph != cells[c].glyph) return true;
    for (int c = inGrid; c < shadowCols_; ++c)
        if (!(shown[c] == kOutsideCell)) return true;
    return false;
}

void FrameRenderer::startFullRepaint(int rows, VioMode size)
{
    size_ = size;
    shadowRows_ = rows;
    shadowCols_ = size.cols;
    shadow_.assign(static_cast<size_t>(rows) * static_cast<size_t>(size.cols), kUnknownCell);
    TerminalOutput& out = *output_;
    const Pen blank = penFor(7);
    out.setPen(blank);
    out.setLineDrawing(false);
    out.clearScreen();
    // Without bce a clear leaves the terminal's own colours, which only monochrome draws with.
    if (strings_.bce || (blank.fg < 0 && blank.bg < 0))
        std::fill(shadow_.begin(), shadow_.begin() + static_cast<long>(std::min(rows, size.rows)) * size.cols, kOutsideCell);
}

// The terminal scrolls the band: by its scroll region (csr, then ind or ri), or by deleting
// lines at one end and inserting as many at the other, whichever is shorter with the move to
// the freed lines. The freed lines are blanks in the colours in force where the terminal fills
// with them (bce), unknown otherwise. No colour is set for them: the rows drawn next fill them.
void FrameRenderer::replayScrolls(const std::vector<ScrollOp>& scrolls, VioMode size)
{
    size_ = size;
    const int rows = std::min(shadowRows_, size.rows);
    for (const ScrollOp& op : scrolls) {
        if (op.top < 0 || op.bottom >= rows || op.top > op.bottom || op.lines == 0) {
            startFullRepaint(shadowRows_, size);
            return;
        }
        auto rowStart = [&](int r) { return shadow_.begin() + static_cast<long>(r) * shadowCols_; };
        const int height = op.bottom - op.top + 1;
        const int n = std::min(std::abs(op.lines), height);
        const std::string& one = op.lines > 0 ? strings_.ind : strings_.ri;
        const char* many = op.lines > 0 ? strings_.indn : strings_.rin;
        const bool region = op.top != op.bottom && strings_.csr && (!one.empty() || many);
        auto byLines = std::make_unique<TerminalOutput>(*output_);
        // Several scrolls in one update (keys typed ahead) share the region route's cost of
        // the move after it: one scroll alone goes by lines where that is shorter.
        const bool lines = scrolls.size() == 1 && op.top != op.bottom && scrollByLines(*byLines, op, n, rows);
        if (!region && !lines) {
            std::fill(rowStart(op.top), rowStart(op.bottom + 1), kUnknownCell);
            continue;
        }
        const int freedRow = op.lines > 0 ? op.bottom + 1 - n : op.top;
        auto byRegion = std::make_unique<TerminalOutput>(*output_);
        if (region) scrollByRegion(*byRegion, op, n, size);
        const auto cost = [&](const TerminalOutput& o) { return o.bytes().size() + o.moveBytes(freedRow, 0).size(); };
        output_ = lines && (!region || cost(*byLines) < cost(*byRegion)) ? std::move(byLines) : std::move(byRegion);
        const Cell freed = freedCell(output_->pen(), strings_.bce);
        if (op.lines > 0) {
            std::copy(rowStart(op.top + n), rowStart(op.bottom + 1), rowStart(op.top));
            std::fill(rowStart(op.bottom + 1 - n), rowStart(op.bottom + 1), freed);
        } else {
            std::copy_backward(rowStart(op.top), rowStart(op.bottom + 1 - n), rowStart(op.bottom + 1));
            std::fill(rowStart(op.top), rowStart(op.top + n), freed);
        }
    }
}

void FrameRenderer::scrollByRegion(TerminalOutput& out, const ScrollOp& op, int n, VioMode size) const
{
    const std::string& one = op.lines > 0 ? strings_.ind : strings_.ri;
    const char* many = op.lines > 0 ? strings_.indn : strings_.rin;
    out.rawMovingCursor(withParameters(strings_.csr, op.top, op.bottom));
    // SU and SD (CSI n S, CSI n T) scroll the band wherever the cursor is.
    const std::string counted = many ? withParameters(many, n) : std::string();
    if (counted == "\x1b[" + std::to_string(n) + (op.lines > 0 ? "S" : "T")) {
        out.raw(n == 1 ? counted.substr(0, 2) + counted.back() : counted);
    } else {
        out.moveTo(op.lines > 0 ? op.bottom : op.top, 0);
        std::string steps;
        for (int i = 0; i < n; ++i) steps += one;
        if (many && (one.empty() || (n > 1 && counted.size() < steps.size()))) steps = counted;
        out.raw(steps);
    }
    // The whole screen is CSI r, where csr is CSI t;b r: both parameters' defaults.
    std::string whole = withParameters(strings_.csr, 0, size.rows - 1);
    if (whole == "\x1b[1;" + std::to_string(size.rows) + "r") whole = "\x1b[r";
    out.rawMovingCursor(whole);
}

// Up: n lines deleted at the band's top, n inserted below its new end, so the rows under the
// band come back to their places; down the other way round. A band that ends at the screen's
// last row needs only the first. The cursor stays at the start of the row it acted on.
bool FrameRenderer::scrollByLines(TerminalOutput& out, const ScrollOp& op, int n, int rows) const
{
    auto counted = [&](const std::string& one, const char* many) {
        if (n == 1 && !one.empty()) return one;
        return many ? withParameters(many, n) : std::string();
    };
    const std::string dl = counted(strings_.dl1, strings_.dl), il = counted(strings_.il1, strings_.il);
    const bool below = op.bottom < rows - 1;
    if ((op.lines > 0 || below) && dl.empty()) return false;
    if ((op.lines < 0 || below) && il.empty()) return false;
    auto act = [&](int row, const std::string& bytes) {
        out.moveTo(row, 0);
        out.raw(bytes);
    };
    if (op.lines > 0) {
        act(op.top, dl);
        if (below) act(op.bottom + 1 - n, il);
    } else {
        if (below) act(op.bottom + 1 - n, dl);
        act(op.top, il);
    }
    return true;
}

void FrameRenderer::markIfAtCursor()
{
    const TerminalOutput& out = *output_;
    if (back_.at == std::string::npos && out.row() == cursorRow_ && out.col() == cursorCol_) back_ = out.mark();
}

// The row's cells that differ from the shadow: the terminal's insert or delete of characters
// where the rest of the row moves, runs of cells, el for a run of blanks to the end, unchanged
// cells written again where that is shorter than a move over them.
void FrameRenderer::drawRow(const ScreenGrid& grid, int row)
{
    RowDraw d;
    d.row = row;
    d.width = shadowCols_;
    d.shown = shadowRow(row);
    d.wanted.assign(static_cast<size_t>(d.width), kOutsideCell);
    for (int c = 0; c < grid.cols && c < d.width; ++c) d.wanted[c] = grid.at(row, c);
    if (std::equal(d.wanted.begin(), d.wanted.end(), d.shown)) return;
    RowCells was(static_cast<size_t>(d.width)), want(static_cast<size_t>(d.width));
    for (int c = 0; c < d.width; ++c) {
        was[c] = d.shown + c;
        want[c] = &d.wanted[c];
    }
    const RowPatch patch = planPatch(d, was, want);
    if (patch.shift != 0) applyShift(d, patch, was);
    markRedrawn(d, patch);
    const Tail tail = tailOf(d);
    d.end = tail.useEl ? tail.from : d.width;
    for (int c = 0; c < d.end; ++c) {
        const bool drawnWithLeftHalf = d.wanted[c].glyph.empty() && c > 0 && d.redraw[c - 1] && !d.wanted[c - 1].glyph.empty();
        if (!d.redraw[c] || drawnWithLeftHalf) continue;
        rewriteGap(d, c);
        if (row == cursorRow_ && c == cursorCol_) markIfAtCursor();
        if (const int n = repeatRun(d, c)) {
            c += n - 1;
            markIfAtCursor();
        } else if (const int m = eraseRun(d, c)) {
            c += m - 1;
        } else {
            drawCell(d.wanted, row, c);
            markIfAtCursor();
        }
    }
    if (tail.useEl) eraseTail(d, tail.from);
}

// A row of one cell throughout (a cleared screen, a fresh row) gains nothing by a shift: it
// can only match the cells it frees, fewer than it costs. A shift is approached by rc where
// that brings the colours of the cell drawn there: then the fill is theirs.
RowPatch FrameRenderer::planPatch(RowDraw& d, const RowCells& was, const RowCells& want) const
{
    static_assert(kMaxShift < kShiftCost);
    TerminalOutput& out = *output_;
    const bool wide = hasWideCells(d.shown, d.width) || hasWideCells(d.wanted.data(), d.width);
    const bool uniform = std::all_of(d.shown, d.shown + d.width, [&](const Cell& cell) { return cell == d.shown[0]; });
    const int maxShift = shifts_ && !wide && !uniform ? kMaxShift : 0;
    auto plan = [&] {
        d.fill = freedCell(out.pen(), strings_.bce);
        return planRowPatch(was, want, maxShift, kShiftCost, orNull(d.fill));
    };
    RowPatch patch = plan();
    if (patch.shift == 0) return patch;
    const std::optional<Pen> before = out.pen();
    const Pen firstPen = penFor(d.wanted[patch.shiftAt].attr);
    out.moveTo(d.row, patch.shiftAt, &firstPen);
    return out.pen() != before ? plan() : patch;
}

void FrameRenderer::markRedrawn(RowDraw& d, const RowPatch& patch) const
{
    d.redraw.assign(static_cast<size_t>(d.width), false);
    for (int c : patch.redraw) {
        d.redraw[c] = true;
        if (d.wanted[c].glyph.empty() && c > 0) d.redraw[c - 1] = true;   // drawn with its left half
    }
}

// ich or dch at the patch's column; the shadow row moves with the terminal's.
void FrameRenderer::applyShift(RowDraw& d, const RowPatch& patch, const RowCells& was)
{
    TerminalOutput& out = *output_;
    out.moveTo(d.row, patch.shiftAt);
    const int n = std::abs(patch.shift);
    const std::string& one = patch.shift > 0 ? strings_.ich1 : strings_.dch1;
    const char* many = patch.shift > 0 ? strings_.ich : strings_.dch;
    std::string bytes;
    if (many && (n > 1 || one.empty())) {
        bytes = withParameters(many, n);
        if (n == 1 && bytes.size() == 4 && bytes.compare(0, 3, "\x1b[1") == 0) bytes.erase(2, 1);
    } else {
        for (int i = 0; i < n; ++i) bytes += one;
    }
    out.raw(bytes);
    const RowCells moved = shiftedRowCells(was, patch.shiftAt, patch.shift, orNull(d.fill));
    std::vector<Cell> now(static_cast<size_t>(d.width));
    for (int c = 0; c < d.width; ++c) now[c] = moved[c] ? *moved[c] : kUnknownCell;
    std::copy(now.begin(), now.end(), d.shown);
    markIfAtCursor();
}

// A run of blanks of one colour to the end goes by el, where the terminal fills with that
// colour and el is shorter than the cells it spares.
FrameRenderer::Tail FrameRenderer::tailOf(const RowDraw& d) const
{
    const int width = d.width;
    int tail = width;
    while (tail > 0 && d.wanted[tail - 1] == d.wanted[width - 1] && d.wanted[tail - 1].glyph == U" ") --tail;
    const Pen tailPen = penFor(d.wanted[width - 1].attr);
    if (tail == width || strings_.el.empty() || tailPen.reverse || !(strings_.bce || tailPen.bg < 0)) return {};
    int firstRedrawn = width;
    for (int c = tail; c < width; ++c)
        if (d.redraw[c]) {
            firstRedrawn = c;
            break;
        }
    if (width - firstRedrawn <= static_cast<int>(strings_.el.size())) return {};
    return {true, firstRedrawn};
}

// Unchanged cells between the output's column and c written again when shorter than the
// move over them.
void FrameRenderer::rewriteGap(RowDraw& d, int c)
{
    TerminalOutput& out = *output_;
    if (!(out.row() == d.row && out.col() >= 0 && out.col() < c && out.pen())) return;
    std::string gap;
    bool plain = true;
    for (int g = out.col(); g < c && plain; ++g) {
        bool lineDrawing = false, fillRight = false;
        const std::string bytes = cellBytes(d.wanted[g], 1, lineDrawing, fillRight);
        plain = !(d.shown[g] == kUnknownCell) && d.shown[g] == d.wanted[g] && !d.wanted[g].glyph.empty() &&
                !(g + 1 < d.width && d.wanted[g + 1].glyph.empty()) && out.lineDrawing() == lineDrawing && !fillRight &&
                penFor(d.wanted[g].attr) == *out.pen();
        gap += bytes;
    }
    if (plain && gap.size() < out.moveBytes(d.row, c).size()) out.text(gap, c - out.col(), d.width);
}

// A run of one character from c: the character once, then rep; the cells taken, 0 when the
// run goes otherwise. The run stays off the last two columns: libvterm's rep that ends on the
// last but one leaves the next character wrapped.
int FrameRenderer::repeatRun(RowDraw& d, int c)
{
    const std::vector<Cell>& wanted = d.wanted;
    const int width = d.width;
    auto rightHalfAt = [&](int col) { return col < width && wanted[col].glyph.empty(); };
    if (!strings_.repeatsLast || wanted[c].glyph.size() != 1 || rightHalfAt(c + 1)) return 0;
    int n = 1;
    while (c + n < d.end && c + n < width - 2 && d.redraw[c + n] && wanted[c + n] == wanted[c] && !rightHalfAt(c + n + 1))
        ++n;
    bool lineDrawing = false, fillRight = false;
    TerminalOutput& out = *output_;
    const std::string repeat = n > 1 ? out.repeatBytes(cellBytes(wanted[c], 1, lineDrawing, fillRight), n - 1) : "";
    if (lineDrawing || fillRight || repeat.empty() || !drawCell(wanted, d.row, c)) return 0;
    out.text(repeat, n - 1, width);
    std::fill(d.shown + c + 1, d.shown + c + n, wanted[c]);
    return n;
}

// A long run of blanks inside the row from c: ech and a move past it, where the terminal
// erases in the colours in force; the cells taken, 0 when the run goes otherwise.
int FrameRenderer::eraseRun(RowDraw& d, int c)
{
    const Cell& cell = d.wanted[c];
    if (!strings_.ech || !strings_.bce || cell.glyph != U" " || penFor(cell.attr).reverse) return 0;
    int n = 0;
    while (c + n < d.end && d.redraw[c + n] && d.wanted[c + n] == cell) ++n;
    const std::string erase = withParameters(strings_.ech, n);
    if (n <= 8 || c + n >= d.end || erase.size() + 5 >= static_cast<size_t>(n)) return 0;
    TerminalOutput& out = *output_;
    out.moveTo(d.row, c);
    out.setPen(penFor(cell.attr));
    out.raw(erase);
    std::fill(d.shown + c, d.shown + c + n, cell);
    return n;
}

void FrameRenderer::eraseTail(RowDraw& d, int from)
{
    TerminalOutput& out = *output_;
    out.moveTo(d.row, from);
    out.setPen(penFor(d.wanted[d.width - 1].attr));
    out.eraseToEnd();
    std::fill(d.shown + from, d.shown + d.width, d.wanted[d.width - 1]);
    markIfAtCursor();
}

std::string FrameRenderer::cellBytes(const Cell& cell, int width, bool& lineDrawing, bool& fillRight) const
{
    EncodedCell encoded = encodeCell(cell.glyph, width, encoding_);
    lineDrawing = encoded.lineDrawing;
    fillRight = encoded.fillRight;
    return std::move(encoded.bytes);
}

// False when the cell is left alone: the last cell of the screen on a terminal that would
// scroll when it is written.
bool FrameRenderer::drawCell(const std::vector<Cell>& wanted, int row, int col)
{
    TerminalOutput& out = *output_;
    const int width = shadowCols_;
    const Cell& cell = wanted[col];
    const bool wide = col + 1 < width && !cell.glyph.empty() && wanted[col + 1].glyph.empty();
    const int cells = wide ? 2 : 1;
    Cell* shown = shadowRow(row);
    shown[col] = cell;
    if (wide) shown[col + 1] = wanted[col + 1];
    if (row == size_.rows - 1 && col + cells >= width && strings_.autoMargin && !strings_.lastColumnHolds) return false;
    bool lineDrawing = false, fillRight = false;
    const std::string bytes = cellBytes(cell, cells, lineDrawing, fillRight);
    Pen pen = penFor(cell.attr);
    out.moveTo(row, col, &pen);
    out.setPen(pen);
    out.setLineDrawing(lineDrawing);
    out.text(bytes, fillRight ? 1 : cells, width);
    if (fillRight) {
        out.setLineDrawing(false);
        out.text(" ", 1, width);
    }
    return true;
}

void FrameRenderer::showCursor(CursorShape shape)
{
    if (static_cast<int>(shape) == shownCursor_) return;
    const bool wasShown = shownCursor_ == static_cast<int>(CursorShape::Underline) ||
                          shownCursor_ == static_cast<int>(CursorShape::Block);
    shownCursor_ = static_cast<int>(shape);
    TerminalOutput& out = *output_;
    if (shape == CursorShape::Hidden) {
        out.raw(strings_.civis);
    } else if (cursorStyle_) {
        if (!wasShown) out.raw(strings_.cnorm);
        cursorStyleSent_ = true;
        out.raw(withParameters(cursorStyle_, shape == CursorShape::Underline ? 4 : 2));
    } else {
        out.raw(shape == CursorShape::Block && !strings_.cvvis.empty() ? strings_.cvvis : strings_.cnorm);
    }
}
