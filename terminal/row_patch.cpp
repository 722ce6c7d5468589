/*
 * Plans a row update by weighing a plain redraw of the differing cells against a shift followed by
 * a smaller redraw. Each candidate shift is simulated on a copy of the row's cell pointers and
 * compared afresh with the wanted row, and the cheapest plan so far is kept.
 */
#include "terminal/row_patch.hpp"

namespace {

std::vector<int> differingColumns(const RowCells& shown, const RowCells& wanted)
{
    std::vector<int> columns;
    for (size_t c = 0; c < wanted.size(); ++c)
        if (!shown[c] || !(*shown[c] == *wanted[c])) columns.push_back(static_cast<int>(c));
    return columns;
}

}  // namespace

RowCells shiftedRowCells(const RowCells& shown, int at, int shift, const Cell* fill)
{
    RowCells out(shown.begin(), shown.begin() + at);
    if (shift > 0) {
        out.insert(out.end(), static_cast<size_t>(shift), fill);
        out.insert(out.end(), shown.begin() + at, shown.end() - shift);
    } else {
        // Here shift is negative, so at - shift skips the deleted cells: "abcd" with at 1 and
        // shift -1 gives a, c, d, fill.
        out.insert(out.end(), shown.begin() + at - shift, shown.end());
        out.insert(out.end(), static_cast<size_t>(-shift), fill);
    }
    return out;
}

RowPatch planRowPatch(const RowCells& shown, const RowCells& wanted, int maxShift, int shiftCost, const Cell* fill)
{
    RowPatch best;
    best.redraw = differingColumns(shown, wanted);
    if (best.redraw.empty()) return best;
    // Cells before the first difference already match, so a shift is tried at this column alone.
    const int at = best.redraw.front();
    const int width = static_cast<int>(wanted.size());
    size_t bestCost = best.redraw.size();
    // A row recoloured from its first change to its end (a selection that moves) gains nothing
    // by a shift, whose cells keep their colours: no shift is tried.
    auto recoloured = [&](int c) { return shown[c] && shown[c]->attr != wanted[c]->attr; };
    if (bestCost <= static_cast<size_t>(shiftCost) || (recoloured(at) && recoloured(width - 1))) return best;
    for (int n = 1; n <= maxShift && at + n <= width; ++n) {
        for (int shift : {n, -n}) {
            std::vector<int> redraw = differingColumns(shiftedRowCells(shown, at, shift, fill), wanted);
            // A tie keeps the earlier plan. With 10 cells to draw and shiftCost 4, a shift leaving
            // 5 is taken (9) and one leaving 6 is not (10).
            if (redraw.size() + static_cast<size_t>(shiftCost) >= bestCost) continue;
            bestCost = redraw.size() + static_cast<size_t>(shiftCost);
            best = {at, shift, std::move(redraw)};
        }
    }
    return best;
}
