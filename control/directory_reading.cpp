#include "control/directory_reading.hpp"

#include <algorithm>

#include "commands/directory_messages.hpp"
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "control/long_work_watch.hpp"
#include "control/work_messages.hpp"
#include "directory/description_reader.hpp"
#include "directory/directory_scan.hpp"
#include "screen/list_view.hpp"
#include "screen/message_row.hpp"
#include "screen/screen_primitives.hpp"

namespace {

// Where the last read stopped, for the message once the list is up.
int readStoppedPercent = 0;

void writeFlushed(const Text& text)
{
    ttyWrite(text);
    ttyFlush();
}

void reportScanFailure(const ScanReport& report)
{
    if (report.outcome == ScanOutcome::SearchFailed) writeFlushed(searchFailedText(report.code) + U"\n");
    else writeFlushed(U"DosFindNext error: return code = " + numberText(pcErrorNumber(report.code)));
}

// The heading and a dot for each entry but one fit below the cursor, the bottom row left free.
bool dotsFit(const Text& heading, int count)
{
    const long cells = static_cast<long>(screenRows - 1 - cursorRow()) * screenGrid.cols - cursorColumn();
    return static_cast<long>(heading.size()) + count - 1 <= cells;
}

}  // namespace

PcError scanDirectory(EntryTable& table)
{
    beginWatchedWork();
    const ScanReport report = listDirectory(table, watchWork);
    const bool progressShown = endWatchedWork().shown;
    if (report.outcome != ScanOutcome::Listed) {
        reportScanFailure(report);
        return report.code;
    }
    sortEntries(table, progressShown);
    return PcError::NoError;
}

// The dots go to the grid after the sort and are presented once: the screen ends as if each
// had been written during its pass.
void sortEntries(EntryTable& table, bool progressShown)
{
    const Text heading = U"Sorting " + numberText(entryCount(table)) + U" Files:";
    if (progressShown || !dotsFit(heading, entryCount(table))) {
        // After progress, the keys typed during the sort still belong to the work.
        showProgressRow(sortingRowText(entryCount(table)));
        beginWatchedWork(progressShown);
        orderEntries(table);
        endWatchedWork();
        return;
    }
    writeFlushed(heading);
    orderEntries(table);
    ttyWrite(Text(static_cast<size_t>(std::max(entryCount(table) - 1, 0)), U'.'));
    ttyFlush();
}

void readDescriptionFile(EntryTable& table)
{
    beginWatchedWork();
    const DescriptionLoad load = loadDescriptionFile(table, nullptr, watchWork);
    readStoppedPercent = percentDone(endWatchedWork().last);
    if (load.file == ReadStatus::Absent) writeFlushed(U"No DESCRIPT.ION file found\n");
    warnOverLongDescriptions(load.overLongCut);
}

void announceStoppedWork(EntryTable& table)
{
    if (!table.truncated && !table.readStopped) return;
    drawList(table);
    if (table.truncated) showBottomError(table, listingStoppedText(entryCount(table)));
    if (table.readStopped) showBottomError(table, readingStoppedText(table.descriptionFileName, readStoppedPercent));
}
