// The entry table's stated invariant: rows and list position inside the table.
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "state/entry_table.hpp"

namespace {

// The cases pin 0 <= top <= current < count, with one exception: an empty table is in range when
// both positions are 0. With 10 entries, top 4 and current 3 fail because the current entry lies
// above the first one shown.
TEST(EntryTableTest, PositionsInRange)
{
    struct Case { int count, topIndex, currentIndex; bool inRange; };
    const std::vector<Case> cases = {
        {0, 0, 0, true},      {0, 0, 1, false},   {0, 1, 0, false},   {1, 0, 0, true},
        {10, 3, 9, true},     {10, 0, 10, false}, {10, 4, 3, false},  {10, -1, 0, false},
        {10, 0, -1, false},   {600, 577, 599, true}, {1'000'000, 999'977, 999'999, true},
    };
    auto table = std::make_unique<EntryTable>();
    for (const Case& c : cases) {
        // One table serves all cases, so the count and both positions are set anew each time.
        table->entries.resize(c.count);
        table->topIndex = c.topIndex;
        table->currentIndex = c.currentIndex;
        EXPECT_EQ(positionsInRange(*table), c.inRange)
            << "count " << c.count << ", top " << c.topIndex << ", current " << c.currentIndex;
    }
}

}  // namespace
