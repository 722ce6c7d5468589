// Key reading presents the screen before it waits, but not between keys already waiting.
#include <string>
#include "console/console_input.hpp"
#include "support/console_fixture.hpp"

namespace {

using ConsoleInputTest = ConsoleFixture;

// Each key changes the screen, as a typed character does; with the keys typed ahead only the
// wait after the last one presents, and every key still arrives in order.
TEST_F(ConsoleInputTest, KeysTypedAheadArePresentedOnceAtTheEnd)
{
    struct Case { bool typeAhead; int presents; };
    for (const Case& c : {Case{false, 6}, Case{true, 1}}) {
        console.typeAhead = c.typeAhead;
        console.presents = 0;
        console.keys("ab<F2>c<Down>");
        std::string read;
        for (int i = 0; i < 7; ++i) {
            VioWrtCharStrAtt(Text(1, U'0' + i), 0, i, 7);
            read += std::to_string(readKey()) + " ";
        }
        VioWrtCharStrAtt(U"!", 0, 7, 7);
        EXPECT_THROW(readKey(), ScriptExhausted) << c.typeAhead;
        EXPECT_EQ(read, "97 98 0 60 99 " + std::to_string(kCursorBlockPrefix) + " 80 ") << c.typeAhead;
        EXPECT_EQ(console.presents, c.presents) << c.typeAhead;
    }
}

}  // namespace

namespace {

// A poll takes what is already typed, handles a size change on the way as a wait would, and
// never waits itself; keys put back come first, whole, before the terminal's.
TEST_F(ConsoleInputTest, PolledKeysPutBackComeBeforeTheTerminalsKeys)
{
    console.typeAhead = true;
    console.keys("a<Resize 80x30><F2>b");
    Key key;
    ASSERT_TRUE(pollKey(key));
    EXPECT_EQ(key, (Key{-1, 'a'}));
    ASSERT_TRUE(pollKey(key));
    EXPECT_EQ(key, (Key{0, scan::F2}));
    EXPECT_EQ(screenGrid.rows, 30);
    putKeyBack({-1, 'a'});
    putKeyBack({0, scan::F2});
    EXPECT_EQ(readKey(), 'a');
    EXPECT_EQ(readKey(), 0);
    EXPECT_EQ(readKey(), scan::F2);
    EXPECT_EQ(readKey(), 'b');
    EXPECT_FALSE(pollKey(key));
    console.typeAhead = false;
    console.keys("c");
    EXPECT_FALSE(pollKey(key)) << "a key not yet typed is not there";
    resizeScreenGrid(25, 80);
}

}  // namespace
