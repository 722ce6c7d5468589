#include "commands/directory_messages.hpp"

#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "directory/description_writer.hpp"
#include "screen/list_view.hpp"
#include "screen/message_row.hpp"

namespace {

Text skippedNamesMessage(int count)
{
    const Text names = count == 1 ? U" name" : U" names";
    return U"WARNING : " + numberText(count) + names + U" could not be written to DESCRIPT.ION  (Hit any key)";
}

void warnOverLong()
{
    ttyWrite(U"\nWARNING:\n");
    ttyWrite(U"A  description  was longer  than 511  chars.\n");
    ttyWrite(U"The description was shortened  to 511 chars.\n");
    ttyWrite(U"If you want to keep the long description you\n");
    ttyWrite(U"should quit Talvo/2 without saving !\n\n");
    ttyWrite(U"Now press any key.\n");
    ttyFlush();
    waitForAnyKey();
}

}  // namespace

void writeDescriptionFile(EntryTable& table)
{
    const DescriptionSave save = saveDescriptions(table);
    if (save.outcome == SaveOutcome::OpenFailed)
        showBottomError(table, pad79(U"ERROR : Could not open file DESCRIPT.ION  (Hit any key)"));
    else if (save.outcome == SaveOutcome::WriteFailed)
        showBottomError(table, pad79(U"ERROR : Could not write to file DESCRIPT.ION (Hit any key)"));
    else if (save.namesSkipped > 0)
        showBottomError(table, pad79(skippedNamesMessage(save.namesSkipped)));
    drawTopBar(table, -1);
}

void announceUnreadableDescriptionFile(EntryTable& table)
{
    if (!table.descriptionFileUnreadable) return;
    const Text what = U"ERROR : Could not read file " + table.descriptionFileName;
    showBottomError(table, pad79(what + U" (" + table.descriptionReadReason + U")  (Hit any key)"));
}

void warnOverLongDescriptions(int count)
{
    for (int i = 0; i < count; ++i) warnOverLong();
}

Text searchFailedText(PcError code)
{
    return U"No Files found. (Errorcode:" + numberText(pcErrorNumber(code)) + U")";
}
