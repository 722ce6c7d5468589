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
