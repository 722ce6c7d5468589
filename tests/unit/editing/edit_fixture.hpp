// Editing and command tests: fresh settings and buffers on a 25-row screen, the test's
// directory as the program's current directory, and tables built by hand.
#pragma once
#include <memory>
#include <vector>
#include "console/console_input.hpp"
#include "console/virtual_screen.hpp"
#include "screen/list_view.hpp"
#include "screen/screen_primitives.hpp"
#include "state/current_path.hpp"
#include "state/entry_table.hpp"
#include "state/program_buffers.hpp"
#include "state/program_settings.hpp"
#include "support/console_fixture.hpp"

struct Row {
    Text name;
    Text description;
    bool isDirectory = false;
};

class EditFixture : public ConsoleFixture {
protected:
    std::unique_ptr<EntryTable> table = std::make_unique<EntryTable>();

    void SetUp() override
    {
        ConsoleFixture::SetUp();
        VioSetAnsi(true);
    }

    // Fills the table with the rows, selects index and draws the list.
    void show(const std::vector<Row>& rows, int index = 0, int top = 0)
    {
        table = std::make_unique<EntryTable>();
        for (const Row& r : rows) {
            DirEntry& e = addEntry(*table, packText(r.name));
            setEntryDescription(*table, e, r.description);
            e.isDirectory = r.isDirectory;
            e.attributes = r.isDirectory ? 0x10 : 0;
            e.fatDate = (23 << 9) | (12 << 5) | 24;
            e.fatTime = (17 << 11) | (5 << 5);
        }
        table->currentIndex = index;
        table->topIndex = top;
        drawList(*table);
    }
    // count rows "f1".."f<count>", each described as given by described(i).
    void showNumbered(int count, int index, int top, const std::vector<int>& empty = {})
    {
        std::vector<Row> rows;
        for (int i = 0; i < count; ++i) {
            bool isEmpty = false;
            for (int e : empty) isEmpty = isEmpty || e == i;
            rows.push_back({U"f" + numberText(i), isEmpty ? U"" : U"text", false});
        }
        show(rows, index, top);
    }

    // Runs f until the script runs out; true when it did (the code waited for more keys).
    template <typename F>
    bool runUntilKeysEnd(F&& f)
    {
        try {
            f();
        } catch (const ScriptExhausted&) {
            resetKeyState();
            return true;
        }
        return false;
    }

    int selectedRow() const { return table->currentIndex - table->topIndex + 1; }
};
