// With /X, an entry without a description shows the text of its user.xdg.comment attribute,
// the comment desktop file managers keep; it is no edit until Alt-G takes it.
#pragma once
#include <vector>
#include "state/entry_table.hpp"
#include "text/text.hpp"

// The attribute text an entry of the current directory shows (read when first asked for in
// a pass); empty without /X, for an entry that has a description, for "..", and where the
// attribute is missing or cannot be a description.
Text attributeTextShown(EntryTable& table, DirEntry& entry);
// The rows that show an attribute text, every entry's attribute read.
std::vector<int> rowsShowingAttributeTexts(EntryTable& table);
