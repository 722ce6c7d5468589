// Shared by the screen tests: fresh settings on a 25-row screen and a table built by hand.
#pragma once
#include "console/virtual_screen.hpp"
#include "screen/screen_primitives.hpp"
#include "state/entry_table.hpp"
#include "state/program_settings.hpp"
#include "support/console_fixture.hpp"

class ScreenTest : public ConsoleFixture {
protected:
    void SetUp() override
    {
        ConsoleFixture::SetUp();
        VioSetAnsi(true);
    }
    void TearDown() override
    {
        // The grid is shared by all tests, so a size set by one must not reach the next.
        resizeScreenGrid(25, 80);
        ConsoleFixture::TearDown();
    }
};

// A row appended to table (a reference valid until the next row is added).
inline DirEntry& fileEntry(EntryTable& table, const Text& name, uint64_t size, const Text& description = U"")
{
    DirEntry& e = addEntry(table, packText(name));
    e.size = size;
    setEntryDescription(table, e, description);
    e.fatDate = (23 << 9) | (12 << 5) | 24;
    e.fatTime = (17 << 11) | (5 << 5);
    return e;
}

inline DirEntry& dirEntry(EntryTable& table, const Text& name, const Text& description = U"")
{
    DirEntry& e = fileEntry(table, name, 0, description);
    e.isDirectory = 1;
    e.attributes = 0x10;
    return e;
}

// ".." and the files "f1" to "f<count-1>".
inline void fillTable(EntryTable& table, int count)
{
    table.entries.clear();
    dirEntry(table, U"..");
    for (int i = 1; i < count; ++i) fileEntry(table, U"f" + numberText(i), static_cast<uint64_t>(i) * 10);
}

