#include "control/directory_reading.hpp"

#include "commands/directory_messages.hpp"
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "directory/description_reader.hpp"
#include "directory/directory_scan.hpp"

namespace {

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

}  // namespace

PcError scanDirectory(EntryTable& table)
{
    const ScanReport report = listDirectory(table);
    if (report.outcome != ScanOutcome::Listed) {
        reportScanFailure(report);
        return report.code;
    }
    sortEntries(table);
    return PcError::NoError;
}

// The dots go to the grid after the sort and are presented once: the screen ends as if each
// had been written during its pass.
void sortEntries(EntryTable& table)
{
    writeFlushed(U"Sorting " + numberText(entryCount(table)) + U" Files:");
    orderEntries(table);
    for (int i = 0; i < entryCount(table) - 1; ++i) ttyWrite(U".");
    ttyFlush();
}

void readDescriptionFile(EntryTable& table)
{
    const DescriptionLoad load = loadDescriptionFile(table);
    if (load.file == ReadStatus::Absent) writeFlushed(U"No DESCRIPT.ION file found\n");
    warnOverLongDescriptions(load.overLongCut);
}
