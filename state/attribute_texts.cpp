/*
 * Reads comment attributes lazily: the first request for an entry asks the host, and a usable text
 * is stored packed in table.attributeTexts under the entry's packed name. Later requests are
 * answered from that map, where a missing name means there is nothing to show.
 */
#include "state/attribute_texts.hpp"

#include "host/host_comment_attribute.hpp"
#include "state/comment_text.hpp"
#include "state/program_settings.hpp"
#include "text/packed_text.hpp"

namespace {

void readAttributeOnce(EntryTable& table, DirEntry& entry)
{
    if (entry.attributeChecked) return;
    // Set before the read, so a missing or refused attribute also counts as checked and is not
    // asked for again.
    entry.attributeChecked = true;
    const CommentAttribute attribute = hostReadComment(unpackUtf8Lossless(packedName(table, entry)));
    if (attribute.access != AttributeAccess::Done) return;
    const CommentDescription comment = descriptionFromComment(attribute.bytes);
    if (comment.refusal.empty() && !comment.text.empty()) table.attributeTexts[PackedText(packedName(table, entry))] = packText(comment.text);
}

}  // namespace

Text attributeTextShown(EntryTable& table, DirEntry& entry)
{
    // Tested before the read, so these entries cost no host access.
    if (!programSettings.keepAttributes || entry.descriptionBytes != 0 || packedName(table, entry) == "..") return Text();
    readAttributeOnce(table, entry);
    const auto found = table.attributeTexts.find(PackedText(packedName(table, entry)));
    return found == table.attributeTexts.end() ? Text() : unpackText(found->second);
}

std::vector<int> rowsShowingAttributeTexts(EntryTable& table)
{
    std::vector<int> rows;
    for (int i = 0; i < entryCount(table); ++i)
        if (!attributeTextShown(table, table.entries[i]).empty()) rows.push_back(i);
    return rows;
}
