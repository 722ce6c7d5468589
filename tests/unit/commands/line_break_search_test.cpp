// Searching descriptions that hold line breaks: the text is matched as the row shows it.
#include "commands/search.hpp"
#include "unit/editing/edit_fixture.hpp"

namespace {

using LineBreakSearchTest = EditFixture;

TEST_F(LineBreakSearchTest, ABreakIsMatchedAsItsPilcrow)
{
    struct Case { const char* what; const char* keys; int found; };
    // The scripts type the text, end it with Enter and answer the scope question with d; the two
    // misses need one more Enter for the not-found message. The last case expects row 2 because
    // a.txt has "t" before its break.
    const std::vector<Case> cases = {
        {"a word on either side of a break", "second<Enter>d", 1},
        {"a typed pilcrow finds the break", "first\xC2\xB6<Enter>d", 1},
        {"no word spans the break", "firstsecond<Enter>d<Enter>", -1},
        {"a blank is no break", "first second<Enter>d<Enter>", -1},
        {"a typed pilcrow finds a real one as well", "x\xC2\xB6<Enter>d", 2},
    };
    for (const Case& c : cases) {
        show({{U"..", U"", true}, {U"a.txt", U"first\nsecond"}, {U"b.txt", U"x\u00B6y"}});
        // The prompt starts with the remembered text, so a previous case's text would mix with the
        // typed one.
        searchText.clear();
        console.keys(c.keys);
        EXPECT_EQ(startSearch(*table), c.found) << c.what;
        EXPECT_TRUE(console.script.empty()) << c.what;
    }
}

}  // namespace
