/*
 * Builds the bottom-row texts for long work from its counts and shares. The text functions touch
 * no screen; showProgressRow alone writes and presents a row. Each text is fitted to a fixed
 * width, so the stop hint holds its column while the numbers grow.
 */
#include "control/work_messages.hpp"

#include <algorithm>
#include <string>
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "screen/screen_primitives.hpp"
#include "state/program_settings.hpp"
#include "text/char_width.hpp"
#include "text/cp437.hpp"

namespace {

constexpr int kBarCells = 40;
constexpr int kStopHintColumn = 69;   // "(ESC=Stop)" ends at column 78, as messages do

Text withStopHint(const Text& text) { return fitColumns(text, kStopHintColumn) + fitColumns(U"(ESC=Stop)", 11); }

// Full blocks for the share done, light shade for the rest.
Text progressBar(const WorkProgress& progress)
{
    // Both divisions round down, so the bar is full only at 100: 99 * 40 / 100 gives 39 cells.
    const int full = percentDone(progress) * kBarCells / 100;
    return glyphs(0xDB, full) + glyphs(0xB0, kBarCells - full);
}

}  // namespace

Text groupedNumber(uint64_t value)
{
    const std::string digits = std::to_string(value);
    Text grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits remains: 1234567 takes them at i = 1 and
        // 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += U',';
        grouped += static_cast<char32_t>(digits[i]);
    }
    return grouped;
}

int percentDone(const WorkProgress& progress)
{
    if (progress.total == 0) return 0;
    // The cap keeps the result within 100; multiplying first makes 1 of 3 give 33, not 0.
    return static_cast<int>(std::min(progress.done, progress.total) * 100 / progress.total);
}

Text progressRowText(const WorkProgress& progress)
{
    if (progress.kind == WorkProgress::Kind::Scan)
        return withStopHint(U"Listing the directory: " + groupedNumber(progress.done) + U" entries");
    return withStopHint(U"Reading DESCRIPT.ION " + progressBar(progress) + padNumber(percentDone(progress), 4) + U"%");
}

Text sortingRowText(int count)
{
    return fitColumns(U"Sorting " + groupedNumber(static_cast<uint64_t>(count)) + U" entries", 80);
}

void showProgressRow(const Text& text)
{
    // Fitting to the grid's width overwrites what a longer text left in the row.
    VioWrtCharStrAtt(fitColumns(text, screenGrid.cols), screenRows - 1, 0, programSettings.colors.bottomRow);
    presentScreen();
}

Text listingStoppedText(int count)
{
    const Text what = U"Listing stopped at " + groupedNumber(static_cast<uint64_t>(count)) + U" entries";
    return fitColumns(what + U": the directory holds more  (Hit any key)", 79);
}

Text readingStoppedText(const Text& fileName, int percent)
{
    const Text what = U"Reading " + fileName + U" stopped at " + numberText(percent) + U"%";
    return fitColumns(what + U": a save keeps the rest  (Hit any key)", 79);
}
