// /X keeps the user.xdg.comment attribute in step with the descriptions: a save writes it for
// every entry whose description it changes, and Alt-G takes the texts the list shows.
#pragma once
#include <vector>
#include "state/entry_table.hpp"
#include "text/text.hpp"

// An entry's name and the description a save is about to give it.
struct AttributeWrite {
    Text name;
    Text description;
};
// With /X, the entries whose lines the save about to start rewrites; none without /X.
std::vector<AttributeWrite> attributeWritesOf(const EntryTable& table);
// After the save: each attribute set to its description (removed for an empty one); the
// failures named on the bottom row until a key. DESCRIPT.ION stays as saved.
void writeAttributes(EntryTable& table, const std::vector<AttributeWrite>& writes);
// Alt-G: every attribute text the list shows becomes its row's description, as one change
// Ctrl-Z takes back; the bottom row says how many.
void TakeAttributeTexts(EntryTable& table);
