#include "terminal/row_patch.hpp"

namespace {

std::vector<int> differingColumns(const RowCells& shown, const RowCells& wanted)
{
    std::vector<int> columns;
    for (size_t c = 0; c < wanted.size(); ++c)
        if (!shown[c] || !(*shown[c] == *wanted[c])) columns.push_back(static_cast<int>(c));
    return columns;
}

// The row after the terminal inserted (shift > 0) or deleted (shift < 0) cells at column at:
// the cells past the right edge are lost, the freed cells are unknown.
RowCells shiftedRow(const RowCells& shown, int at, int shift)
{
    RowCells out(shown.begin(), shown.begin() + at);
    if (shift > 0) {
        out.insert(out.end(), static_cast<size_t>(shift), nullptr);
        out.insert(out.end(), shown.begin() + at, shown.end() - shift);
    } else {
        out.insert(out.end(), shown.begin() + at - shift, shown.end());
        out.insert(out.end(), static_cast<size_t>(-shift), nullptr);
    }
    return out;
}

}  // namespace

RowPatch planRowPatch(const RowCells& shown, const RowCells& wanted, int maxShift, int shiftCost)
{
    RowPatch best;
    best.redraw = differingColumns(shown, wanted);
    if (best.redraw.empty()) return best;
    const int at = best.redraw.front();
    const int width = static_cast<int>(wanted.size());
    size_t bestCost = best.redraw.size();
    for (int n = 1; n <= maxShift && at + n <= width; ++n) {
        for (int shift : {n, -n}) {
            std::vector<int> redraw = differingColumns(shiftedRow(shown, at, shift), wanted);
            if (redraw.size() + static_cast<size_t>(shiftCost) >= bestCost) continue;
            bestCost = redraw.size() + static_cast<size_t>(shiftCost);
            best = {at, shift, std::move(redraw)};
        }
    }
    return best;
}
