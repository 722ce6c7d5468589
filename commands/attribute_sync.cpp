/*
 * Moves texts between descriptions and the user.xdg.comment attribute. For a save, one function
 * collects the edited entries beforehand and another writes that list once the save has succeeded,
 * recording in attributeTexts what the files now carry. In the other direction, the shown
 * attribute texts become descriptions, with the old ones handed to the undo record.
 */
#include "commands/attribute_sync.hpp"

#include "host/host_comment_attribute.hpp"
#include "host/host_files.hpp"
#include "host/host_paths.hpp"
#include "screen/list_view.hpp"
#include "screen/message_row.hpp"
#include "screen/passing_note.hpp"
#include "state/attribute_texts.hpp"
#include "state/comment_text.hpp"
#include "state/description_undo.hpp"
#include "state/program_settings.hpp"
#include "text/packed_text.hpp"
#include "text/utf8_codec.hpp"

namespace {

// "a.txt (not permitted to change the file)"; the same reason for every entry is named once.
Text failureWords(const std::vector<std::pair<Text, std::string>>& failures)
{
    // The list must not be empty, as its front is read unchecked. Three failures starting with
    // a.txt give "a.txt (reason) and 2 more".
    Text words = failures.front().first + U" (" + decodeUtf8Lossless(failures.front().second) + U")";
    if (failures.size() > 1) words += U" and " + numberText(static_cast<long long>(failures.size() - 1)) + U" more";
    return U"user.xdg.comment not written: " + words + U" (Hit any key)";
}

CommentAttribute writeOne(const AttributeWrite& write)
{
    const std::string name = hostNameBytes(write.name);
    if (write.description.empty()) return hostRemoveComment(name);
    return hostWriteComment(name, commentBytesOf(write.description));
}

}  // namespace

std::vector<AttributeWrite> attributeWritesOf(const EntryTable& table)
{
    std::vector<AttributeWrite> writes;
    if (!programSettings.keepAttributes) return writes;
    for (const DirEntry& entry : table.entries)
        if (packedName(table, entry) != ".." && isEdited(table, entry)) writes.push_back({entryName(table, entry), entryDescription(table, entry)});
    return writes;
}

void writeAttributes(EntryTable& table, const std::vector<AttributeWrite>& writes)
{
    std::vector<std::pair<Text, std::string>> failures;
    // Turns true only when a stored text was erased. The erase stands left of the ||, so it still
    // runs for later entries once this is true.
    bool removed = false;
    for (const AttributeWrite& write : writes) {
        const CommentAttribute done = writeOne(write);
        if (done.access != AttributeAccess::Done) {
            failures.push_back({write.name, attributeFailureWords(done)});
            // A failed write leaves attributeTexts as it was and does not stop the remaining
            // entries.
            continue;
        }
        // What the list shows once the description is gone again (Ctrl-Z) is what the file carries.
        if (write.description.empty()) removed = table.attributeTexts.erase(packText(write.name)) > 0 || removed;
        else table.attributeTexts[packText(write.name)] = packText(write.description);
    }
    // A row that showed the attribute it no longer has.
    if (removed) drawList(table);
    if (!failures.empty()) showBottomError(table, pad79(failureWords(failures)));
}

void TakeAttributeTexts(EntryTable& table)
{
    if (!programSettings.keepAttributes) return showPassingNote(U"Alt-G takes the user.xdg.comment texts that /X shows");
    std::vector<std::pair<int, Text>> changes;
    for (int row : rowsShowingAttributeTexts(table)) {
        DirEntry& entry = table.entries[row];
        const Text text = attributeTextShown(table, entry);
        // Taken before editDescription replaces it: the row number and old text are what undo
        // needs to restore the row.
        changes.push_back({row, entryDescription(table, entry)});
        editDescription(table, entry, text);
    }
    if (changes.empty()) return showPassingNote(U"No user.xdg.comment texts to take");
    rememberDescriptionChanges(table, changes);
    // Asked of the table instead of set to 1, so the mark depends on whether changes are really
    // pending.
    table.modified = changesPending(table) ? 1 : 0;
    drawList(table);
    showPassingNote(numberText(static_cast<long long>(changes.size())) +
                    (changes.size() == 1 ? U" description" : U" descriptions") +
                    U" taken from user.xdg.comment: Ctrl-Z takes them back");
}
