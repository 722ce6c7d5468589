#include "commands/directory_messages.hpp"
#include "state/program_buffers.hpp"

#include "commands/attribute_sync.hpp"
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "directory/description_merge.hpp"
#include "directory/description_writer.hpp"
#include "directory/page_choice.hpp"
#include "screen/list_view.hpp"
#include "screen/message_row.hpp"
#include "screen/passing_note.hpp"
#include "state/program_settings.hpp"
#include "text/char_width.hpp"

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

// A question whose answer ends at the last column of the bottom row.
Text withAnswers(const Text& question, const Text& answers)
{
    return fitColumns(question, 79 - static_cast<int>(answers.size())) + answers;
}

Text changeQuestion(const Text& fileName, FileChange change)
{
    switch (change) {
    case FileChange::Appeared: return U"WARNING: " + fileName + U" was made by another program. Merge the edits?";
    case FileChange::Vanished: return U"WARNING: " + fileName + U" was removed by another program. Save the edits?";
    default: return U"WARNING: " + fileName + U" was changed by another program. Merge the edits?";
    }
}

Text utf8Question(FileEncoding encoding)
{
    return U"WARNING: " + encodingLabel(encoding) + U" cannot hold a character. Save as UTF-8 with BOM?";
}

// The question on the bottom row in the warning colour until Y or N; the status line after.
bool askYesNo(EntryTable& table, const Text& question)
{
    showBottomRow(withAnswers(question, U" (Yes/No)"), programSettings.colors.warning);
    const bool yes = askLetters("YN") == U'Y';
    drawStatusLine(table);
    return yes;
}

// Another program's change since the read: Y takes its lines in under this session's edits
// (the list shows what it brought), N cancels the save. False when the save must not go on.
bool takeOutsideChange(EntryTable& table)
{
    const FileChange change = descriptionFileChange(table);
    if (change == FileChange::None) return true;
    if (!askYesNo(table, changeQuestion(table.descriptionFileName, change))) return false;
    const DescriptionLoad load = mergeDescriptionFile(table);
    warnOverLongDescriptions(load.overLongCut);
    drawList(table);
    if (load.file != ReadStatus::Unreadable) return true;
    announceUnreadableDescriptionFile(table);
    return false;
}

Text widenQuestion(const EntryTable& table, FileEncoding page)
{
    const Text label = encodingLabel(page);
    return U"Write " + table.descriptionFileName + U" as UTF-8 with BOM or as " + label + U"? (U=UTF-8/" +
           Text(1, label[0]) + U"=" + label + U"/Esc)";
}

// A new or all-ASCII file that gains a character beyond ASCII: asked once a run whether it
// becomes UTF-8 or the legacy page (nothing asked when no page is offered or it cannot hold
// the text: UTF-8). False when Esc cancels the save.
bool chooseWidenedEncoding(EntryTable& table)
{
    const std::optional<Text> text = textWideningTheFile(table, editorWidenedEncoding);
    if (!text) return true;
    const std::optional<FileEncoding> offered = offeredLegacyPage(table);
    if (!offered || !charsEncodingCannotHold(*text, *offered).empty()) return true;
    const FileEncoding page = *offered;
    const std::string answers = std::string("U") + static_cast<char>(encodingLabel(page)[0]) + "\x1B";
    showBottomRow(fitColumns(widenQuestion(table, page), 79), programSettings.colors.warning);
    const char32_t answer = askLetters(answers);
    drawStatusLine(table);
    if (answer == 0x1B) return false;
    editorWidenedEncoding = answer == U'U' ? FileEncoding::Utf8Bom : page;
    return true;
}

// The edits stay, and so does the mark that says so.
void endCancelledSave(EntryTable& table)
{
    table.modified = 1;
    drawTopBar(table, -1);
}

// N or Esc at a question of the file's encoding: nothing written, and the bottom row says so.
void endDeclinedSave(EntryTable& table)
{
    endCancelledSave(table);
    showPassingNote(U"Not saved: the descriptions are kept");
}

}  // namespace

void writeDescriptionFile(EntryTable& table)
{
    if (!takeOutsideChange(table)) return endCancelledSave(table);
    if (!chooseWidenedEncoding(table)) return endDeclinedSave(table);
    std::vector<AttributeWrite> writes = attributeWritesOf(table);
    DescriptionSave save = saveDescriptions(table, {false, editorWidenedEncoding});
    // Changed in the moment since the question: asked once more.
    if (save.fileChanged) {
        if (!takeOutsideChange(table)) return endCancelledSave(table);
        writes = attributeWritesOf(table);
        save = saveDescriptions(table, {false, editorWidenedEncoding});
    }
    if (save.needsUtf8) {
        if (!askYesNo(table, utf8Question(table.descriptionEncoding))) return endDeclinedSave(table);
        save = saveDescriptions(table, {true, editorWidenedEncoding});
    }
    if (save.outcome == SaveOutcome::Saved) writeAttributes(table, writes);
    if (save.outcome == SaveOutcome::OpenFailed)
        showBottomError(table, pad79(U"ERROR : Could not open file DESCRIPT.ION  (Hit any key)"));
    else if (save.outcome == SaveOutcome::WriteFailed)
        showBottomError(table, pad79(U"ERROR : Could not write to file DESCRIPT.ION (Hit any key)"));
    else if (save.namesSkipped > 0)
        showBottomError(table, pad79(skippedNamesMessage(save.namesSkipped)));
    drawTopBar(table, -1);
}

Text savedNoteText(const EntryTable& table)
{
    int count = 0;
    for (int i = 0; i < entryCount(table); ++i) {
        const DirEntry& entry = table.entries[i];
        // A name no line can carry was skipped, and the warning before said so.
        if (entry.descriptionBytes != 0 && isWritableName(entryName(table, entry), table.descriptionEncoding)) ++count;
    }
    if (count == 0 && !hostFileExists(table.directory, table.descriptionFileName)) return table.descriptionFileName + U" removed: no descriptions left";
    const Text descriptions = count == 1 ? U" description" : U" descriptions";
    return table.descriptionFileName + U" saved: " + numberText(count) + descriptions;
}

void announceOtherSpelling(EntryTable& table)
{
    if (table.otherDescriptionFileName.empty()) return;
    showBottomError(table, pad79(U"WARNING: " + table.otherDescriptionFileName +
                                 U" exists too and is not shown  (Hit any key)"));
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
