#include "screen/row_layout.hpp"

#include <algorithm>
#include "console/virtual_screen.hpp"
#include "state/program_settings.hpp"
#include "text/char_width.hpp"

RowLayout rowLayout;

namespace {

constexpr RowLayout kNarrow{};
// The size column and its blanks lie between the name and the description field.
constexpr int kBetweenNameAndDescription = kNarrow.descriptionColumn - kNarrow.nameColumns;
// The marker cell and the blank after the description's text cells.
constexpr int kAfterDescription = kNarrow.width - kNarrow.descriptionColumn - kNarrow.descriptionCells;

// The widest name's columns, counted no further than limit.
int widestName(const EntryTable& table, int limit)
{
    int widest = 0;
    for (const DirEntry& entry : table.entries) {
        widest = std::max(widest, textColumns(entryName(table, entry)));
        if (widest >= limit) return limit;
    }
    return widest;
}

}  // namespace

void layOutRows(const EntryTable& table)
{
    const int width = screenGrid.cols;
    if (programSettings.wideLayout == 0 || width <= kNarrow.width) {
        rowLayout = kNarrow;
        return;
    }
    const int third = width / 3;
    RowLayout layout;
    layout.width = width;
    layout.nameColumns = std::max(kNarrow.nameColumns, widestName(table, third));
    layout.descriptionColumn = layout.nameColumns + kBetweenNameAndDescription;
    layout.descriptionCells = width - layout.descriptionColumn - kAfterDescription;
    rowLayout = layout;
}
