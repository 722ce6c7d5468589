// A row's texts in the table's arenas: every field comes back as set, beside the largest texts,
// through edits that grow and shrink them, and with the dead bytes of those edits bounded.
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include "state/entry_table.hpp"

namespace {

struct Texts {
    std::string name, description, extension;
};

// An ASSERT here returns from this helper alone, so the calling test goes on after a failure. The
// row counts are compared first because the loop indexes the table by the expected rows.
void expectRows(const EntryTable& table, const std::vector<Texts>& want, const std::string& when)
{
    ASSERT_EQ(table.entries.size(), want.size()) << when;
    for (size_t i = 0; i < want.size(); ++i) {
        const DirEntry& row = table.entries[i];
        ASSERT_EQ(packedName(table, row), want[i].name) << when << ", row " << i;
        ASSERT_EQ(packedDescription(table, row), want[i].description) << when << ", row " << i;
        ASSERT_EQ(packedExtension(table, row), want[i].extension) << when << ", row " << i;
    }
}

std::string packedOf(const Text& text) { return packText(text); }

TEST(EntryTextsTest, LargestTextsComeBackBesideOtherRows)
{
    const Text rawName = [] {
        Text name;
        // The offsets run from 0x80 to 0xFF and start over at i = 128, so every raw byte with the
        // high bit set occurs. At three packed bytes each, the 255 characters take 765 bytes.
        for (int i = 0; i < 255; ++i) name += static_cast<char32_t>(kRawByteBase + 0x80 + i % 0x80);
        return name;
    }();
    // The literals after \x04 are split where the next letter could be a hex digit: joined, "\x04"
    // and "four" would be read as the escape \x04f. The large rows stand between empty and short
    // ones, so a text running over its bounds would show in a neighbour.
    const std::vector<Texts> cases = {
        {"", "", ""},
        {std::string(255, 'n'), "", ""},
        {packedOf(rawName), "raw bytes pack to three bytes each", ""},
        {"a", std::string(kMaxDescription, 'd'), ""},
        {"b", packedOf(Text(kMaxDescription, U'\U0001F600')), "\x04" "four bytes a character"},
        {"c", "", "\x04" + std::string(1 << 20, 'x')},
        {"d", "short", "\x04" "other programs' data"},
        {packedOf(U"caf\u00E9 \u65E5\u672C.txt"), packedOf(U"\u00FCber \u2192 next"), ""},
    };
    EntryTable table;
    for (const Texts& c : cases) {
        DirEntry& row = addEntry(table, c.name);
        setPackedTexts(table, row, c.description, c.extension);
    }
    // Checked only once all rows are in, so damage done to an early row by a later large one is
    // caught too.
    expectRows(table, cases, "as set");
    // The packed bytes were compared above; these two checks also unpack them, for three-byte raw
    // characters and for four-byte ones.
    EXPECT_EQ(entryName(table, table.entries[2]), rawName);
    EXPECT_EQ(entryDescription(table, table.entries[4]), Text(kMaxDescription, U'\U0001F600'));
    EntryTable copy;
    copyRows(copy, table);
    expectRows(copy, cases, "copied");
}

TEST(EntryTextsTest, EveryOtherFieldRoundTrips)
{
    EntryTable table;
    for (int i = 0; i < 3; ++i) {
        DirEntry& row = addEntry(table, "row" + std::to_string(i));
        // Row 0 takes the largest value and the others distinct ones, 1 << 41 and 1 << 42, which
        // do not fit in 32 bits.
        row.size = i == 0 ? UINT64_MAX : uint64_t(1) << (40 + i);
        row.attributes = static_cast<uint16_t>(0xFFFF - i);
        row.fatDate = static_cast<uint16_t>(0xFFFF - 2 * i);
        row.fatTime = static_cast<uint16_t>(0xFFFF - 3 * i);
        row.sourceLine = i == 0 ? INT32_MAX : i - 1;
        // The four flags follow different patterns over the rows (010, 101, 001 and 100), so a
        // flag stored in another's place fails a check below.
        row.isDirectory = i == 1;
        row.edited = i != 1;
        row.detailsKnown = i == 2;
        row.attributeChecked = i == 0;
        // The texts' flags live beside the others: setting a text leaves them be.
        setPackedTexts(table, row, "d" + std::to_string(i), i == 2 ? "\x04x" : "");
    }
    const DirEntry& a = table.entries[0];
    const DirEntry& b = table.entries[1];
    const DirEntry& c = table.entries[2];
    EXPECT_EQ(a.size, UINT64_MAX);
    EXPECT_EQ(c.size, uint64_t(1) << 42);
    EXPECT_EQ(b.attributes, 0xFFFE);
    EXPECT_EQ(c.fatDate, 0xFFFB);
    EXPECT_EQ(c.fatTime, 0xFFF9);
    EXPECT_EQ(a.sourceLine, INT32_MAX);
    EXPECT_EQ(b.sourceLine, 0);
    EXPECT_EQ(std::vector<int>({a.isDirectory, b.isDirectory, c.isDirectory}), std::vector<int>({0, 1, 0}));
    EXPECT_EQ(std::vector<bool>({a.edited, b.edited, c.edited}), std::vector<bool>({true, false, true}));
    EXPECT_EQ(std::vector<bool>({a.detailsKnown, b.detailsKnown, c.detailsKnown}), std::vector<bool>({false, false, true}));
    EXPECT_EQ(std::vector<bool>({a.attributeChecked, b.attributeChecked, c.attributeChecked}),
              std::vector<bool>({true, false, false}));
    EXPECT_EQ(packedExtension(table, c), "\x04x");
    // Pins the size of a row: a field added to DirEntry must fit within the 32 bytes or this check
    // has to change with it.
    EXPECT_EQ(sizeof(DirEntry), 32u);
}

// The read text an edit keeps goes with the row's block, whatever else the row's texts do.
TEST(EntryTextsTest, ReadTextStaysThroughEditsOfTheBlock)
{
    EntryTable table;
    addEntry(table, "a");
    addEntry(table, "b");
    setPackedTexts(table, table.entries[1], "read", "\x04tail");
    // The new text is longer than the old one, so the row's texts need more room, and both the
    // read text and the extension have to survive that.
    editDescription(table, table.entries[1], U"a much longer text than the one read");
    ASSERT_NE(readTextOf(table, table.entries[1]), nullptr);
    EXPECT_EQ(*readTextOf(table, table.entries[1]), "read");
    EXPECT_EQ(packedExtension(table, table.entries[1]), "\x04tail");
    setEntryExtension(table, table.entries[1], U"");
    // Setting a description this way does not replace the kept read text: the row still compares
    // "x" with "read" and so counts as edited.
    setEntryDescription(table, table.entries[1], U"x");
    EXPECT_EQ(*readTextOf(table, table.entries[1]), "read");
    EXPECT_TRUE(isEdited(table, table.entries[1]));
    // Forgetting drops only the read text; the current description stays "x".
    forgetReadTexts(table);
    EXPECT_EQ(readTextOf(table, table.entries[1]), nullptr);
    EXPECT_EQ(packedDescription(table, table.entries[1]), "x");
    EXPECT_EQ(readTextOf(table, table.entries[0]), nullptr);
}

// Random edits against a model: texts that grow, shrink, vanish and come back, rows removed;
// the arenas never hold much more dead than live.
TEST(EntryTextsTest, EditsThatGrowAndShrinkKeepEveryRow)
{
    // The fixed seed gives the same run of edits each time, so a failure can be repeated.
    std::mt19937 rng(28);
    // Makes one random letter repeated 0 to most times, so empty texts come up as well.
    const auto text = [&](size_t most) { return std::string(rng() % (most + 1), static_cast<char>('a' + rng() % 26)); };
    struct Case { size_t rows, edits, longest; };
    // The cases run from a single row, which is never removed, through many rows with short texts
    // to few rows with texts of up to 20000 bytes.
    for (const Case& c : {Case{1, 200, 40}, Case{50, 5000, 600}, Case{20000, 60000, 60}, Case{300, 3000, 20000}}) {
        EntryTable table;
        std::vector<Texts> model;
        for (size_t i = 0; i < c.rows; ++i) {
            // About one row in five starts with an extension, which then begins with \x04 even if
            // the random text after it is empty.
            model.push_back({"name" + std::to_string(i), text(c.longest), rng() % 5 ? "" : "\x04" + text(c.longest)});
            DirEntry& row = addEntry(table, model.back().name);
            setPackedTexts(table, row, model.back().description, model.back().extension);
        }
        const std::string when = std::to_string(c.rows) + " rows";
        expectRows(table, model, when + ", as read");
        for (size_t k = 0; k < c.edits; ++k) {
            const size_t i = rng() % model.size();
            // Five of the nine values fall to the default, so changing the description is the most
            // frequent edit.
            switch (rng() % 9) {
            // The remainder keeps names short whatever the case: longest 60 gives at most 67 bytes
            // with the prefix, while 600 and 20000 give plain "renamed".
            case 0: model[i].name = "renamed" + text(c.longest % 200); setPackedName(table, table.entries[i], model[i].name); break;
            case 1: model[i].extension = rng() % 2 ? "" : "\x04" + text(c.longest); break;
            case 2:
                // The last row is never removed, because the random index above is taken modulo
                // the number of rows.
                if (model.size() > 1) {
                    model.erase(model.begin() + static_cast<long>(i));
                    removeEntry(table, static_cast<int>(i));
                }
                // Goes straight to the next edit: after the removal, i names a different row or
                // lies past the end, so the shared write below must not run.
                continue;
            case 3: {   // the texts of another row, given as views into the arenas themselves
                // j may equal i, so a row is also given its own texts. The setters have to cope
                // with source bytes that lie in the arena they are changing.
                const size_t j = rng() % model.size();
                model[i].name = model[j].name;
                model[i].description = model[j].description;
                setPackedName(table, table.entries[i], packedName(table, table.entries[j]));
                setPackedTexts(table, table.entries[i], packedDescription(table, table.entries[j]),
                               packedExtension(table, table.entries[i]));
                continue;
            }
            default: model[i].description = text(c.longest); break;
            }
            // Description and extension are written together, so a change to one also rewrites the
            // other with the value the model holds for it.
            setPackedTexts(table, table.entries[i], model[i].description, model[i].extension);
        }
        expectRows(table, model, when + ", edited");
        // The dead bytes may reach the live ones, or 64 KiB if that is more, plus 8 MiB: with 100
        // KiB live the limit is 8292 KiB, with 20 KiB live it is 8256 KiB.
        for (const TextArena* arena : {&table.names, &table.texts})
            EXPECT_LE(arena->dead, std::max<uint64_t>(arena->size - arena->dead, 64 << 10) + (8 << 20)) << when;
    }
}

}  // namespace
